// What a replaced file keeps of its owner, group and mode, as one table for
// every writer that replaces files through the one atomic writer
// (framework/core/AtomicReplace.h): the store's TextOutputStream and its
// document save, and plutil. Each test runs every row through its writer
// with ReplaceAs. The rows need root (to give files away and to write as
// another user).
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

namespace testsupport {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;
inline constexpr gid_t kMemberGroup = 100;  // a group that nobody belongs to in the rows

struct OwnerCase {
  const char* name;
  uid_t owner;  // the file before
  gid_t group;
  mode_t mode;
  // Written by nobody (uid 65534, group 65534, also in group 100); else by root.
  bool asNobody;
  const char* after;  // "uid:gid mode" afterwards
};

inline void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

inline const OwnerCase kOwnerCases[] = {
    // Root keeps both.
    {"RootKeepsOwnerAndGroup", kNobody, kNogroup, 0600, false, "65534:65534 0600"},
    {"RootKeepsOwnerAndRootGroup", kNobody, 0, 0640, false, "65534:0 0640"},
    {"RootKeepsGroup", 0, kNogroup, 0660, false, "0:65534 0660"},
    {"RootKeepsUnknownIds", 1234, 5678, 0644, false, "1234:5678 0644"},
    // A change of owner clears these bits: they are set after it.
    {"RootKeepsSetIdBits", kNobody, kNogroup, 06755, false, "65534:65534 6755"},
    // Another user's file: the new file is the writer's, with the old group
    // where it belongs to it.
    {"NeitherMayBeKept", 0, 0, 0666, true, "65534:65534 0666"},
    {"GroupMemberNotOwnerKeepsTheGroup", 0, kMemberGroup, 0664, true, "65534:100 0664"},
    {"OwnFileInAGroupItIsIn", kNobody, kMemberGroup, 0666, true, "65534:100 0666"},
    {"OwnFileInAGroupItIsNotIn", kNobody, 0, 0666, true, "65534:65534 0666"},
};

// "uid:gid mode" of the file at path, or "missing".
inline std::string OwnerGroupMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  char text[64];
  std::snprintf(text, sizeof text, "%u:%u %04o", static_cast<unsigned>(st.st_uid),
                static_cast<unsigned>(st.st_gid), static_cast<unsigned>(st.st_mode & 07777));
  return text;
}

// Gives the file at path the row's owner, group and mode, runs write(path)
// in a child process as the row's writer (write's result is the child's exit
// status; it may exec), and returns the file's OwnerGroupMode afterwards, or
// what went wrong. The file's folder must be writable by nobody.
inline std::string ReplaceAs(const OwnerCase& c, const std::string& path,
                             const std::function<int(const std::string&)>& write) {
  if (::chown(path.c_str(), c.owner, c.group) != 0 || ::chmod(path.c_str(), c.mode) != 0)
    return "cannot prepare the file";
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return "cannot fork";
  if (pid == 0) {
    const gid_t groups[] = {kMemberGroup};
    if (c.asNobody &&
        (::setgroups(1, groups) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0))
      ::_exit(125);
    ::_exit(write(path));
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return "lost the writer";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the writer failed: status " + std::to_string(status);
  return OwnerGroupMode(path);
}

}  // namespace testsupport
