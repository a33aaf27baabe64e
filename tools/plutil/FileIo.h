// Reading a file and replacing its contents in place, so that the file
// written is the file read.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace plutil {

// One file converted in place: read once through one descriptor, then
// replaced only while the path still names the file that was read.
class InPlaceFile {
 public:
  InPlaceFile() = default;
  InPlaceFile(const InPlaceFile&) = delete;
  InPlaceFile& operator=(const InPlaceFile&) = delete;
  ~InPlaceFile();

  // Resolves path once (symbolic links followed) and reads the regular file
  // it names into text. Anything else (a folder, a FIFO, a device) is
  // refused without blocking, and a file larger than kMaxInputSize from its
  // size, before any of it is read (kTooLarge). Returns the one-line reason
  // when refused. May throw std::bad_alloc (nothing is then left open).
  std::optional<std::string> Read(const std::string& path, std::string& text);

  // Replaces the contents of the file read through the one atomic writer
  // (framework/core/AtomicReplace.h): writes a temporary file in its folder
  // (named "NAME.plutil-XXXXXX", NAME shortened where the folder's name limit
  // requires) with the file's owner and group where allowed, else its group
  // where allowed, and its permission bits, and flushes it to disk. Then it
  // checks that the path given to Read still names the file read (device and
  // inode) and that the file still stands where the path resolved to, and
  // exchanges the temporary file with it in one step: when what it took the
  // place of is not the file read (a file put at that name after the check),
  // the two are exchanged back and the change refused. Where the file system
  // cannot exchange, the check alone guards a plain rename. A symbolic link
  // is kept; its target is replaced. Returns the one-line reason when refused
  // or failed (a changed path, a write error such as ENOSPC, or EFBIG at the
  // file-size limit): the file is then as it was and no temporary file is
  // left, also when std::bad_alloc is thrown.
  // REQUIRES: Read succeeded, and Replace was not called before.
  std::optional<std::string> Replace(const std::string& contents);

 private:
  // True while path_ and the resolved place both name the file read.
  bool StillNamesFileRead() const;

  std::string path_;     // as given to Read
  std::string name_;     // the file's name in its folder, once resolved
  int folder_ = -1;      // the resolved folder, opened for reaching the file
  struct stat read_ {};  // the file read: identity, owner, group and mode
};

// Test seams: Replace calls the first hook after the temporary file is
// written and before the path is checked, the second after the check and
// before the exchange, so that a test can change the file system at exactly
// that point. Null (the default) calls nothing. Each returns the hook it
// replaces.
using BeforeRenameHook = void (*)();
BeforeRenameHook SetBeforeRenameHook(BeforeRenameHook hook) noexcept;
BeforeRenameHook SetBeforeExchangeHook(BeforeRenameHook hook) noexcept;

}  // namespace plutil
