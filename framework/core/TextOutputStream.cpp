/*
 * Buffers text and hands it in blocks of kFlushAt bytes to an AtomicReplace. Create resolves a
 * symbolic link, splits the path into folder and name, and passes the old file's stat so ownership
 * and mode carry over. After the first failed block, failed_ stops all further writing. Close
 * flushes what remains and commits. The destructor chooses Close or Discard by comparing
 * uncaught-exception counts.
 */
#include "framework/core/TextOutputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>

namespace fw {
namespace {

constexpr size_t kFlushAt = 1 << 16;

// The temporary file's name after the target's: a suffix unique to this
// process and call.
std::string UniqueSuffix(unsigned) {
  // The attempt number is ignored. The counter and the random part still make every call differ,
  // including each retry inside Create.
  static std::atomic<unsigned> counter{0};
  static std::mt19937 random(std::random_device{}());
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%ld-%u-%06u.tmp", static_cast<long>(getpid()), counter++,
                static_cast<unsigned>(random() % 1000000));
  return suffix;
}

// The file a write to path replaces: the file a symbolic link leads to, so
// that the link stays and its file gets the new content.
String ResolvedTarget(const String& path) {
  struct stat st;
  // Only a link is resolved, and realpath follows the whole chain.
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;  // a link to nowhere is replaced by the file
  String resolved = real;
  free(real);
  return resolved;
}

}  // namespace

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const String& path) {
  const String target = ResolvedTarget(path);
  const size_t slash = target.rfind('/');
  // Example: "a" gives ".", "/a" gives "/", "d/a" gives "d".
  const String folderPath = slash == String::npos ? String(".")
                            : slash == 0          ? String("/")
                                                  : target.substr(0, slash);
  const String name = slash == String::npos ? target : target.substr(slash + 1);
  const int folder = open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return nullptr;
  struct stat st;
  // The stat follows links. A folder at the name yields no stream, so Create returns null.
  const bool exists = fstatat(folder, name.c_str(), &st, 0) == 0;
  std::unique_ptr<TextOutputStream> stream;
  if (!exists || !S_ISDIR(st.st_mode)) {
    stream.reset(new TextOutputStream());
    if (stream->file_.Create(folder, name, {".", UniqueSuffix}, exists ? &st : nullptr) != 0)
      stream.reset();
  }
  // AtomicReplace::Create keeps its own copy of the descriptor, so this one can be closed.
  close(folder);
  return stream;
}

// Records the count at construction. A larger count in the destructor means an exception started
// during the stream's life.
TextOutputStream::TextOutputStream() : exceptions_at_start_(std::uncaught_exceptions()) {}

TextOutputStream::~TextOutputStream() {
  if (closed_) return;
  if (std::uncaught_exceptions() > exceptions_at_start_)
    Discard();
  else
    Close();
}

void TextOutputStream::WriteLine(std::string_view text) {
  Write(text);
  Write("\n");
}

void TextOutputStream::Write(std::string_view text) {
  if (failed_ || closed_) return;
  buffer_.append(text);
  if (buffer_.size() >= kFlushAt) Flush();
}

void TextOutputStream::Flush() {
  // The buffer is cleared even after a failure, so it stops growing.
  if (!failed_ && file_.Write(buffer_) != 0) failed_ = true;
  buffer_.clear();
}

bool TextOutputStream::Close() {
  if (closed_) return result_;
  closed_ = true;
  Flush();
  result_ = !failed_ && file_.Commit() == 0;
  // When failed_ was set, Commit never ran, so Discard removes the temporary file here.
  if (!result_) file_.Discard();
  return result_;
}

void TextOutputStream::Discard() {
  if (closed_) return;
  closed_ = true;
  result_ = false;
  buffer_.clear();
  file_.Discard();
}

}  // namespace fw
