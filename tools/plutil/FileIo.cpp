#include "plutil/FileIo.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>

#include "framework/core/AtomicReplace.h"
#include "plutil/Limits.h"

namespace plutil {

namespace {

BeforeRenameHook beforeRename = nullptr;
BeforeRenameHook beforeExchange = nullptr;

std::string SystemError(int error) { return std::strerror(error); }

// Closes its descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Six letters and digits, as mkstemp puts in place of its XXXXXX.
std::string RandomSuffix(unsigned attempt) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    bits = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^
           static_cast<std::uint64_t>(now.tv_sec) ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^
           attempt;
  }
  std::string suffix;
  for (int i = 0; i < 6; ++i, bits /= kLetters.size()) suffix += kLetters[bits % kLetters.size()];
  return suffix;
}

// The temporary file's name after the file's: ".plutil-" and six random
// letters and digits.
std::string PlutilSuffix(unsigned attempt) { return ".plutil-" + RandomSuffix(attempt); }

// Splits an absolute path into its folder and the name in it ("." for "/").
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  std::size_t slash = path.rfind('/');
  folder = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
  if (name.empty()) name = ".";
}

}  // namespace

BeforeRenameHook SetBeforeRenameHook(BeforeRenameHook hook) noexcept {
  return std::exchange(beforeRename, hook);
}

BeforeRenameHook SetBeforeExchangeHook(BeforeRenameHook hook) noexcept {
  return std::exchange(beforeExchange, hook);
}

InPlaceFile::~InPlaceFile() {
  if (folder_ >= 0) ::close(folder_);
}

std::optional<std::string> InPlaceFile::Read(const std::string& path, std::string& text) {
  path_ = path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return SystemError(errno);
  std::string folder;
  SplitPath(resolved.get(), folder, name_);
  // O_PATH: a folder that may only be searched is enough to reach the file.
  folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return SystemError(errno);
  // Non-blocking, so that opening a FIFO cannot hang; it is refused below.
  Fd fd(::openat(folder_, name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (fd.get() < 0) return SystemError(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return SystemError(errno);
  if (S_ISDIR(info.st_mode)) return SystemError(EISDIR);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  // Refused from its size, before any of it is read.
  if (static_cast<std::uint64_t>(info.st_size) > kMaxInputSize) return kTooLarge;
  read_ = info;
  text.clear();
  // One allocation for a file that does not grow while it is read.
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemError(errno);
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

bool InPlaceFile::StillNamesFileRead() const {
  struct stat here {};
  struct stat given {};
  return ::fstatat(folder_, name_.c_str(), &here, AT_SYMLINK_NOFOLLOW) == 0 &&
         here.st_dev == read_.st_dev && here.st_ino == read_.st_ino &&
         ::stat(path_.c_str(), &given) == 0 && given.st_dev == read_.st_dev &&
         given.st_ino == read_.st_ino;
}

std::optional<std::string> InPlaceFile::Replace(const std::string& contents) {
  fw::AtomicReplace output;
  if (int error = output.Create(folder_, name_, {"", PlutilSuffix}, &read_))
    return "cannot create a temporary file: " + SystemError(error);
  fw::AtomicReplace::Expected expected{read_.st_dev, read_.st_ino, [this] {
                                         if (beforeRename) beforeRename();
                                         if (!StillNamesFileRead()) return false;
                                         if (beforeExchange) beforeExchange();
                                         return true;
                                       }};
  int error = output.Write(contents);
  if (error == 0) error = output.CommitReplacing(expected);
  if (error == fw::AtomicReplace::kNotTheFile)
    return "no longer names the file that was read; nothing written";
  if (error != 0) return "cannot write: " + SystemError(error);
  return std::nullopt;
}

}  // namespace plutil
