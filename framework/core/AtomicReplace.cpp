/*
 * Implements the temporary-file-then-rename replacement declared in the header. Create duplicates
 * the folder descriptor and tries up to kAttempts fitted names with O_EXCL. Write sends blocks
 * through the write hook into that file, counting bytes in written_ and keeping the first error in
 * error_. Commit and CommitReplacing run Finish (fsync, close) and then rename or exchange. Every
 * failure returns through Fail, which calls Discard, so folder_, fd_ and temp_ are released on any
 * error as well as in the destructor.
 */
#include "framework/core/AtomicReplace.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace fw {
namespace {

// Each name that already exists (EEXIST) uses up one attempt. When all of them are taken, Create
// returns EEXIST.
constexpr unsigned kAttempts = 100;

// A function-local static, so the hook exists at its first use. An empty hook means the real
// write(2).
FileWriteHook& WriteHook() {
  static FileWriteHook hook;
  return hook;
}

long WriteBlock(int fd, const char* data, std::size_t size) {
  if (WriteHook()) return WriteHook()(fd, data, size);
  return ::write(fd, data, size);
}

// The longest name a file in folder may have: the file system's own limit,
// never more than NAME_MAX.
std::size_t NameLimit(int folder) {
  // fpathconf gives -1 when there is no limit or on error. Example: 100 gives 100, while -1 or 300
  // give NAME_MAX.
  long limit = ::fpathconf(folder, _PC_NAME_MAX);
  return limit > 0 && limit < NAME_MAX ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// The lead and tail are kept whole and only the name is cut. Example: lead "." (1 byte), tail
// ".123-0-000042.tmp" (17 bytes), limit 255: fixed is 18, so at most 237 bytes of the name are
// kept.
std::string FittedName(const std::string& name, const AtomicReplace::TempName& naming,
                       unsigned attempt, std::size_t limit) {
  std::string tail = naming.tail(attempt);
  std::size_t fixed = naming.lead.size() + tail.size();
  std::size_t keep = CutToFit(name, limit > fixed ? limit - fixed : 0);
  return std::string(naming.lead) + name.substr(0, keep) + tail;
}

// Owner and group of the old file where the process may set them, else the
// group alone; then the old permission bits.
int TakeOwnerAndMode(int fd, const struct stat& old) {
  struct stat now {};
  // The owner is changed only when it differs. The group-only fallback passes uid -1 (unchanged),
  // and its result is ignored: on failure the file keeps the process's group.
  if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] bool groupKept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
  }
  // The mask 07777 keeps the permission, set-ID and sticky bits and drops the file-type bits of
  // st_mode. Only an fchmod failure is reported.
  return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

// Whether size more bytes after written stay within the process's file-size
// limit.
bool WithinSizeLimit(std::size_t written, std::size_t size) {
  struct rlimit limit {};
  // A failed getrlimit counts as no limit. Example: rlim_cur 1000, written 900, size 200: 1100 >
  // 1000, so EFBIG is set before any byte is written.
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  return written + size <= limit.rlim_cur;
}

void SyncFolder(int folder) {
  // Opens "." as a real descriptor, since an O_PATH folder descriptor cannot be fsynced. Open and
  // fsync failures are ignored.
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// With AT_SYMLINK_NOFOLLOW, a link to the expected file does not match; only the file itself does.
bool IsFile(int folder, const std::string& name, dev_t device, ino_t inode) {
  struct stat st {};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device &&
         st.st_ino == inode;
}

}  // namespace

FileWriteHook SetFileWriteHook(FileWriteHook hook) {
  // Returns the hook it replaced, so the caller can put it back.
  auto previous = std::move(WriteHook());
  WriteHook() = std::move(hook);
  return previous;
}

// When name[room] is a continuation byte, the cut would fall inside a sequence, so keep steps back
// past that sequence's lead byte. Example: "aé" is 61 C3 A9; with room 2, name[2] is A9, so keep
// becomes 1.
std::size_t CutToFit(std::string_view name, std::size_t room) noexcept {
  if (name.size() <= room) return name.size();
  std::size_t keep = room;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return keep;
}

AtomicReplace::~AtomicReplace() { Discard(); }

int AtomicReplace::Create(int folder, const std::string& name, const TempName& naming,
                          const struct stat* old) {
  name_ = name;
  // Keeps a copy with close-on-exec, so the caller may close its own descriptor; Discard closes
  // this copy.
  folder_ = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (folder_ < 0) return errno;
  const std::size_t limit = NameLimit(folder_);
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    std::string temp = FittedName(name, naming, attempt, limit);
    // O_EXCL never opens an existing file or link at the name. A replacement starts at 0600 and
    // gets the old mode only through TakeOwnerAndMode.
    int fd = ::openat(folder_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      old ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    fd_ = fd;
    temp_ = std::move(temp);
    // Fail removes the file just created.
    if (int error = old ? TakeOwnerAndMode(fd_, *old) : 0) return Fail(error);
    return 0;
  }
  return EEXIST;
}

int AtomicReplace::Write(std::string_view bytes) {
  // Write before a successful Create gives EBADF. Because error_ is kept, every later call returns
  // the same first error.
  if (error_ == 0 && fd_ < 0) error_ = EBADF;
  if (error_ == 0 && !WithinSizeLimit(written_, bytes.size())) error_ = EFBIG;
  std::size_t done = 0;
  while (error_ == 0 && done < bytes.size()) {
    long n = WriteBlock(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    // A write of 0 bytes with bytes still left would loop forever, so it is treated as EIO.
    if (n == 0) error_ = EIO;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  written_ += done;
  return error_;
}

int AtomicReplace::Finish() {
  if (error_ == 0 && fd_ < 0) error_ = EBADF;
  if (error_ != 0) return error_;
  // The content reaches the disk before any name points at it.
  if (::fsync(fd_) != 0) return error_ = errno;
  // fd_ becomes -1 before close, so Discard never closes it a second time, even when close fails.
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return error_ = errno;
  return 0;
}

int AtomicReplace::PutInPlace() {
  if (::renameat(folder_, temp_.c_str(), folder_, name_.c_str()) != 0) return Fail(errno);
  // Cleared before Discard can run, so the file now at the target name is not unlinked.
  temp_.clear();
  SyncFolder(folder_);
  return 0;
}

int AtomicReplace::Fail(int error) noexcept {
  Discard();
  return error;
}

int AtomicReplace::Commit() {
  if (int error = Finish()) return Fail(error);
  return PutInPlace();
}

int AtomicReplace::CommitReplacing(const Expected& expected) {
  if (int error = Finish()) return Fail(error);
  // check runs only after Finish, so the new content is already on disk.
  if (expected.check && !expected.check()) return Fail(kNotTheFile);
  // The exchange needs both names to exist. ENOENT means the target vanished, which is reported as
  // kNotTheFile.
  if (::renameat2(folder_, temp_.c_str(), folder_, name_.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno == EINVAL) return PutInPlace();  // this file system cannot exchange
    return Fail(errno == ENOENT ? kNotTheFile : errno);
  }
  // What stood at the target's name now stands at the temporary name.
  int error = kNotTheFile;
  // After the exchange, temp_ names whatever stood at the target. Only the expected device and
  // inode may be removed.
  if (IsFile(folder_, temp_, expected.device, expected.inode)) {
    if (::unlinkat(folder_, temp_.c_str(), 0) == 0) {
      temp_.clear();
      SyncFolder(folder_);
      return 0;
    }
    error = errno;
  }
  // Swapping back returns the file that came in to the target's name and the new content to temp_,
  // which Fail then removes.
  if (::renameat2(folder_, temp_.c_str(), folder_, name_.c_str(), RENAME_EXCHANGE) != 0) {
    // The file that came in stands at the temporary name and stays there.
    error = errno;
    temp_.clear();
  }
  return Fail(error);
}

void AtomicReplace::Discard() noexcept {
  // The file is closed and unlinked through folder_ before folder_ itself is closed. ECANCELED
  // makes later Write and Commit calls fail. A second call finds nothing left to release.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) ::unlinkat(folder_, temp_.c_str(), 0);
  temp_.clear();
  if (folder_ >= 0) ::close(std::exchange(folder_, -1));
  if (error_ == 0) error_ = ECANCELED;
}

}  // namespace fw
