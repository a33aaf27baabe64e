// The binary form: a binary source is read and saved through a temporary
// copy beside it, converted by plutil in each direction.
#include <fcntl.h>
#include <unistd.h>

#include "framework/core/Shell.h"
#include "framework/core/TextInputStream.h"
#include "plist/plist.h"

namespace {

// True when the file at item begins with the binary form's "bplist" mark.
bool IsBinaryFile(const fw::FolderItem& item) {
  int fd = open(item.AbsolutePath().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char mark[6];
  ssize_t n = read(fd, mark, sizeof mark);
  close(fd);
  return n == 6 && fw::String(mark, 6) == "bplist";
}

int RunCommand(const fw::String& command) {
  fw::Shell shell;
  shell.Execute(command);
  return shell.ErrorCode();
}

}  // namespace

// Makes the " temp" copy beside source, converts it to XML and opens it; null
// when the copy cannot be made or plutil refuses the conversion (a value the
// XML form cannot hold), so the load ends as "Not a plist file".
std::unique_ptr<fw::TextInputStream> plist::OpenBinarySource(const fw::FolderItem& source) {
  isBinary = true;
  org = source;
  auto folder = source.Parent();
  auto copy = folder ? folder->Child(source.Name() + " temp") : std::nullopt;
  if (!copy) return nullptr;
  savePath = *copy;
  if (copy->Exists()) copy->Delete();
  if (!source.CopyFileTo(*copy)) return nullptr;
  if (RunCommand("plutil -convert xml1 " + copy->ShellPath()) != 0) return nullptr;
  return copy->OpenAsTextFile();
}

// Converts the written copy to the binary form and puts it in place of the
// source in one rename; the source is left alone when anything fails.
bool plist::ReplaceBinarySource() {
  if (!org) return false;
  if (RunCommand("plutil -convert binary1 " + savePath->ShellPath()) != 0) return false;
  if (!IsBinaryFile(*savePath)) return false;
  return savePath->CopyFileTo(*org);
}

void plist::Cleanup() {
  if (isBinary && savePath) savePath->Delete();
}
