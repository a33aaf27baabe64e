// Replacing a file atomically: the one writer through which the store's save
// (TextOutputStream) and plutil's in-place conversion replace a file, so that
// the owner and group rule, the name limit and the rename cannot drift apart.
//
// The new content goes into a temporary file in the target's own folder,
// which then takes the target's place in one rename: the target holds either
// its old content or the whole new content, never a part. In order:
// 1. Create makes the temporary file: lead + the target's name + a tail, the
//    target's name cut short (CutToFit) where the folder's name limit
//    (NAME_MAX, 255 bytes, or less where the file system says so) requires.
// 2. Create gives it the owner and group of the file it replaces where the
//    process may set them (root may set both), else the old group alone
//    (a process may give its own file a group it belongs to), else it stays
//    the process's own file; then the old permission bits, after the owner,
//    since a change of owner clears set-user-ID and set-group-ID. For a new
//    target it gets 0666 less the umask.
// 3. Write writes, Commit syncs the file to disk and closes it,
// 4. then renames it over the target and syncs the folder, so that the
//    rename survives a crash (best effort: a folder that may not be read is
//    not synced).
//
// Every failure removes the temporary file and leaves the target as it was:
// a failed step returns its error, and destroying an AtomicReplace that was
// not committed (Discard, an exception such as std::bad_alloc) removes it.
// Only a process that dies in between leaves its temporary file behind.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace fw {

// How many bytes of name to keep so that it takes at most room bytes: all of
// it when it fits, else as many as fit, cut before the first byte of a
// character, never inside a UTF-8 sequence (a byte 10xxxxxx is not cut from
// the byte before it). 0 when room is 0.
std::size_t CutToFit(std::string_view name, std::size_t room) noexcept;

class AtomicReplace {
 public:
  // The temporary file's name is lead + the target's name, cut to fit, +
  // tail(attempt). tail is called anew for every attempt (0, 1, ...) at a
  // name that no file has yet, and should give a different text each time.
  struct TempName {
    std::string_view lead;
    std::function<std::string(unsigned attempt)> tail;
  };

  // What CommitReplacing replaces: only the file read (its device and
  // inode). check runs once the temporary file is on disk and just before it
  // takes the target's place; it returns false when the caller finds the
  // target changed, and may be empty.
  struct Expected {
    dev_t device = 0;
    ino_t inode = 0;
    std::function<bool()> check;
  };

  // What CommitReplacing returns when the name no longer names the expected
  // file (or check said so): nothing was replaced.
  static constexpr int kNotTheFile = -1;

  AtomicReplace() = default;
  AtomicReplace(const AtomicReplace&) = delete;
  AtomicReplace& operator=(const AtomicReplace&) = delete;
  // Removes the temporary file unless it took the target's place.
  ~AtomicReplace();

  // Steps 1 and 2 for the file called name in folder (a descriptor of the
  // folder; O_PATH is enough; the caller keeps it, Create takes a copy).
  // old: what the target's stat gave, or null when there is no target yet.
  // Returns 0 or the error (errno); nothing is left behind on error.
  // REQUIRES: Create was not called before.
  int Create(int folder, const std::string& name, const TempName& naming, const struct stat* old);

  // Writes every byte (short writes are completed, EINTR retried); 0 or the
  // error. A write that would pass the process's file-size limit
  // (RLIMIT_FSIZE) is not made and fails with EFBIG, so the limit neither
  // raises SIGXFSZ nor depends on that signal being ignored. After a failure
  // nothing more is written and every call returns the first error.
  int Write(std::string_view bytes);

  // Steps 3 and 4: replaces whatever stands at the target's name. 0 or the
  // error (the first error of Write included); on error the temporary file
  // is removed.
  int Commit();

  // Steps 3 and 4, but the rename never replaces a file other than the one
  // expected. After expected.check, the temporary file and the target are
  // exchanged in one step (renameat2, RENAME_EXCHANGE); when what then
  // stands at the temporary name is the expected file (device and inode, not
  // following a link), it is removed, else the two are exchanged back and
  // kNotTheFile is returned. Where the file system cannot exchange (EINVAL),
  // check alone guards a plain rename. 0, kNotTheFile or the error; on any
  // but 0 the target is as it was and the temporary file removed.
  int CommitReplacing(const Expected& expected);

  // Removes the temporary file; the target is left as it was.
  void Discard() noexcept;

 private:
  int Finish();
  int PutInPlace();
  int Fail(int error) noexcept;

  int folder_ = -1;
  int fd_ = -1;
  std::string name_;
  std::string temp_;  // empty once removed or in place
  std::size_t written_ = 0;
  int error_ = 0;
};

// Failure injection for tests: the hook is called instead of write(2) for
// every block an AtomicReplace writes (every TextOutputStream), and returns
// what write(2) would. Tests install one with ScopedHook<SetFileWriteHook>
// (ScopedHook.h).
using FileWriteHook = std::function<long(int fd, const char* data, std::size_t size)>;
FileWriteHook SetFileWriteHook(FileWriteHook hook);  // empty: the real write(2)

}  // namespace fw
