// The document's dump: its header lines and the tree's rendering, on the
// clipboard.
#include "framework/core/Clipboard.h"
#include "plist/plist.h"

void plist::Dump() {
  fw::String text;
  for (const fw::String& line : headers) text += line + "\r";
  fw::Clipboard first;
  first.SetText("");
  first.SetText(text);
  first.Close();
  root->Dump(1);
  fw::Clipboard last;
  last.SetText(last.Text() + "</dict>\r</plist>\r");
  last.Close();
}
