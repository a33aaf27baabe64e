// The XML reader: the rules by which each line and field is taken, for the
// writer's own lines and for what other writers and older files hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/TextInputStream.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/plistHeader.h"
#include "tests/store/support/XmlTree.h"
#include "tests/support/Escaped.h"

namespace {

using xmltest::Describe;
using xmltest::Join;
using xmltest::Read;

// One row of the LinesAndFields table. The lines are joined with "\n" after each one and read as
// the root level of a document that has no file. tree is the exact text Describe gives for that
// root. An empty tree therefore means a successful read that found no entries. A refused read
// would show as "refused" instead of as an empty tree.
struct ReadCase {
  const char* name;
  std::vector<std::string> lines;  // the lines after the root's "<dict>"
  std::string tree;                // Describe of the root
};

// Every row here must read exactly; rows the reader must refuse are in the next test. In the tree
// strings, keys and values pass through Escaped. A line break inside a value therefore shows as
// backslash and n, and a tab as backslash and t. Booleans read as type "boolean" with the value
// "true" or "false". Any other leaf element keeps its own element name as its type, as "double"
// and "uid" show.
const ReadCase kCases[] = {
    {"empty level", {"</dict>"}, ""},
    {"nothing at all", {}, ""},
    {"one entry of each leaf type",
     {"\t<key>s</key>", "\t<string>text</string>", "\t<key>i</key>", "\t<integer>3</integer>",
      "\t<key>r</key>", "\t<real>1.5</real>", "\t<key>w</key>", "\t<double>2</double>",
      "\t<key>t</key>", "\t<date>2024-01-02T03:04:05Z</date>", "\t<key>y</key>", "\t<true/>",
      "\t<key>n</key>", "\t<false/>", "</dict>"},
     "s (string) = text\ni (integer) = 3\nr (real) = 1.5\nw (double) = 2\n"
     "t (date) = 2024-01-02T03:04:05Z\ny (boolean) = true\nn (boolean) = false\n"},
    {"data on three lines",
     {"\t<key>d</key>", "\t<data>", "\tAAEC", "\t</data>", "</dict>"},
     "d (data) = AAEC\n"},
    {"data on one line", {"<key>d</key>", "<data>AAEC</data>", "</dict>"}, "d (data) = AAEC\n"},
    {"empty data", {"\t<key>d</key>", "\t<data>", "\t", "\t</data>", "</dict>"}, "d (data) = \n"},
    {"data spread over lines is joined with nothing between",
     {"<key>d</key>", "<data>", "\t\tAAAA", "\t\tBBBB", "</data>", "</dict>"},
     "d (data) = AAAABBBB\n"},
    {"empty string", {"<key>e</key>", "<string></string>", "</dict>"}, "e (string) = \n"},
    {"several tags on one line",
     {"<key>a</key><string>x</string><key>b</key><integer>1</integer>", "</dict>"},
     "a (string) = x\nb (integer) = 1\n"},
    {"self-closing dict and array",
     {"<key>d</key>", "<dict/>", "<key>a</key>", "<array/>", "<key>after</key>",
      "<string>x</string>", "</dict>"},
     "d (dict) [dict]\na (array) [array]\nafter (string) = x\n"},
    {"nested levels",
     {"<key>d</key>", "<dict>", "\t<key>a</key>", "\t<array>", "\t\t<string>0</string>",
      "\t\t<dict>", "\t\t\t<key>k</key>", "\t\t\t<true/>", "\t\t</dict>", "\t</array>", "</dict>",
      "<key>z</key>", "<string>end</string>", "</dict>"},
     "d (dict) [dict]\n  a (array) [array]\n    0 (string) = 0\n    1 (dict) [dict]\n"
     "      k (boolean) = true\nz (string) = end\n"},
    {"tags after an opening tag on its line belong to the level it opens",
     {"<key>d</key><dict><key>k</key><string>outer</string>", "<key>in</key>",
      "<string>inner</string>", "</dict>", "</dict>"},
     "d (dict) [dict]\n  k (string) = outer\n  in (string) = inner\n"},
    {"a level opened and closed on one line, then more entries",
     {"\t<key>d</key>", "\t<dict></dict>", "\t<key>a</key>", "\t<array></array>", "\t<key>b</key>",
      "\t<array><string>x</string></array>", "\t<key>c</key>", "\t<true/>", "</dict>"},
     "d (dict) [dict]\na (array) [array]\nb (array) [array]\n  0 (string) = x\n"
     "c (boolean) = true\n"},
    {"string spread over lines (other writers)",
     {"<key>m</key>", "<string>line1", "line2</string>", "</dict>"},
     "m (string) = line1\\nline2\n"},
    {"string ending with a line break",
     {"<key>m</key>", "<string>a", "</string>", "</dict>"},
     "m (string) = a\\n\n"},
    {"string beginning with a line break",
     {"<key>m</key>", "<string>", "b</string>", "</dict>"},
     "m (string) = \\nb\n"},
    {"empty line inside a value adds an empty piece",
     {"<key>m</key>", "<string>a", "", "b</string>", "</dict>"},
     "m (string) = a\\n\\nb\n"},
    {"tab at the start of a continuation line is kept",
     {"<key>m</key>", "<string>a", "\tb</string>", "</dict>"},
     "m (string) = a\\n\\tb\n"},
    {"escapes in a value spread over lines are decoded once",
     {"<key>m</key>", "<string>&lt;a&amp;lt;", "b&gt;</string>", "</dict>"},
     "m (string) = <a&lt;\\nb>\n"},
    {"file ending early keeps what was read",
     {"<key>a</key>", "<string>1</string>", "<key>d</key>", "<dict>", "<key>b</key>",
      "<string>2</string>"},
     "a (string) = 1\nd (dict) [dict]\n  b (string) = 2\n"},
    {"line of control characters only is empty",
     {"<key>a</key>", "\t\x01\x02", "<string>x</string>", "</dict>"},
     "a (string) = x\n"},
    {"blanks as indentation",
     {"  <key>a</key>", "  <string>x</string>", "</dict>"},
     "a (string) = x\n"},
    {"blanks and tabs between elements and at the end of a line",
     {"\t<key>a</key> \t<string>x</string>  ", "\t<key>b</key>  ", "\t<true/>\t", "</dict>  "},
     "a (string) = x\nb (boolean) = true\n"},
    {"blanks before a tag's end",
     {"<key >a</key >", "<string >x</string\t>", "<key>t</key>", "<true />", "<key>d</key>",
      "<dict />", "</dict >"},
     "a (string) = x\nt (boolean) = true\nd (dict) [dict]\n"},
    {"the closing lines on the line of the last value",
     {"<key>a</key>", "<string>x</string></dict></plist>"},
     "a (string) = x\n"},
    {"the closing plist line and blank lines after the level",
     {"</dict>", "", "  ", "</plist>", "\t"},
     ""},
    {"a leaf element of another name keeps its name as type",
     {"<key>u</key>", "<uid>7</uid>", "</dict>"},
     "u (uid) = 7\n"},
    // Loaded with the type "true" and an empty value, so GetBoolean failed.
    {"empty true and false pairs are booleans",
     {"<key>t</key>", "<true></true>", "<key>f</key>", "<false ></false >", "<key>a</key>",
      "<array><true></true><false></false></array>", "</dict>"},
     "t (boolean) = true\nf (boolean) = false\na (array) [array]\n  0 (boolean) = true\n"
     "  1 (boolean) = false\n"},
};

// ReadOrRefuse returns "error: " plus the message if the document records an error. It returns
// "refused" or "refused, not emptied" when Load reports an inexact read. A failed row thus shows
// which way the read went, and c.name labels it.
TEST(XmlReader, LinesAndFields) {
  for (const ReadCase& c : kCases) {
    EXPECT_EQ(xmltest::ReadOrRefuse(Join(c.lines)), c.tree) << c.name;
  }
}

// Each of these lost, cut or moved text and still read as a success: the
// reader now refuses them (the document's load ends in "Not a plist file").
TEST(XmlReader, TextThatCannotBeReadExactlyIsRefused) {
  // With array set, the root level is read as an array. Those rows close with "</array>", and a
  // key inside the array is itself the fault.
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // the lines after the root's "<dict>"
    bool array = false;
  };
  // Each row would yield some tree if the reader skipped, guessed or moved text. Expecting exactly
  // "refused" also checks two things: that the root was emptied, since ReadOrRefuse says "refused,
  // not emptied" otherwise, and that no document error was recorded. Rows without a closing
  // "</dict>" test the end of input rather than a line end.
  const Case cases[] = {
      {"text outside a value", {"<key>a</key>", "hello", "<string>x</string>", "</dict>"}},
      {"text between elements", {"<key>a</key>x<string>x</string>", "</dict>"}},
      {"a tag that does not end on its line", {"<key>a</key>", "<string", ">x</string>"}},
      {"a comment", {"<key>a</key>", "<string>x</string>", "<!-- c -->", "</dict>"}},
      {"a comment in a value", {"<key>a</key>", "<string>x<!-- c --></string>", "</dict>"}},
      {"a processing instruction", {"<?pi x?>", "<key>a</key>", "<true/>", "</dict>"}},
      {"CDATA", {"<key>a</key>", "<string><![CDATA[a<b]]></string>", "</dict>"}},
      {"CDATA over lines", {"<key>a</key>", "<string><![CDATA[a", "b]]></string>", "</dict>"}},
      {"a DOCTYPE after the root line", {"<!DOCTYPE plist>", "</dict>"}},
      {"attributes", {"<key>a</key>", "<string id=\"1\">x</string>", "</dict>"}},
      {"a self-closing string", {"<key>s</key>", "<string/>", "<key>k</key>", "<true/>"}},
      {"a self-closing data", {"<key>s</key>", "<data />", "</dict>"}},
      {"a self-closing key", {"<key/>", "<true/>", "</dict>"}},
      {"a self-closing leaf in an array", {"<integer/>", "</array>"}, true},
      {"a value still open when its level ends", {"<key>m</key>", "<string>open", "</dict>"}},
      {"a value still open at the end", {"<key>m</key>", "<string>open", "more"}},
      {"a lone <dict/> inside an open value", {"<key>m</key>", "<string>a", "<dict/>", "b"}},
      {"another element inside a value", {"<key>m</key>", "<string>a<b>x</b></string>"}},
      {"a closing tag of another element", {"<key>m</key>", "<string>a</integer>", "</dict>"}},
      {"text after the level's end", {"</dict> x"}},
      {"an element after the level's end", {"</dict><key>x</key>", "<string>v</string>"}},
      {"an element on a line after the level's end", {"</dict>", "<key>x</key>"}},
      {"a second closing plist", {"</dict>", "</plist>", "</plist>"}},
      {"a closing tag other than the level's", {"<key>a</key>", "<true/>", "</array>"}},
      {"a stray closing tag", {"<key>a</key>", "<true/>", "</string>", "</dict>"}},
      {"a repeated key", {"<key>a</key>", "<string>1</string>", "<key>a</key>", "<true/>"}},
      {"a repeated key holding two dicts",
       {"<key>d</key>", "<dict>", "<key>x</key>", "<true/>", "</dict>", "<key>d</key>", "<dict>",
        "<key>y</key>", "<true/>", "</dict>", "</dict>"}},
      {"a key cut at <", {"<key>a<b</key>", "<true/>", "</dict>"}},
      {"a key holding the end tag", {"<key></dict></key>", "<true/>", "</dict>"}},
      {"a key without a value", {"<key>a</key>", "<key>b</key>", "<true/>", "</dict>"}},
      {"a key without a value at the level's end", {"<key>a</key>", "</dict>"}},
      {"a key without a value at the end", {"<key>a</key>"}},
      {"a value without a key", {"<string>x</string>", "</dict>"}},
      {"a dict without a key", {"<dict>", "<key>a</key>", "<true/>", "</dict>", "</dict>"}},
      {"a value after a key's value", {"<key>a</key>", "<true/>", "<false/>", "</dict>"}},
      {"a key in an array", {"<key>a</key>", "<string>x</string>", "</array>"}, true},
      {"a malformed reference", {"<key>a</key>", "<string>a & b</string>", "</dict>"}},
      {"an unknown entity in a key", {"<key>&nbsp;</key>", "<true/>", "</dict>"}},
      {"text inside true", {"<key>a</key>", "<true>yes</true>", "</dict>"}},
      {"a blank inside false", {"<key>a</key>", "<false> </false>", "</dict>"}},
      {"a line end inside true", {"<key>a</key>", "<true>", "</true>", "</dict>"}},
      {"a reference inside true", {"<key>a</key>", "<true>&#32;</true>", "</dict>"}},
      {"true closed by false", {"<key>a</key>", "<true></false>", "</dict>"}},
      {"true never closed", {"<key>a</key>", "<true>", "</dict>"}},
      {"text inside true in an array", {"<true>1</true>", "</array>"}, true},
      // A "boolean" element loaded as the store's own boolean type, and a
      // save wrote <boolean>yes</boolean> as <false/>.
      {"a boolean element", {"<key>a</key>", "<boolean>yes</boolean>", "</dict>"}},
      {"a boolean element in an array", {"<boolean>true</boolean>", "</array>"}, true},
      {"a reference cut by a line end", {"<key>a</key>", "<string>&am", "p;</string>", "</dict>"}},
  };
  // Join puts "\n" after every line, including the last, so every row ends with a line end before
  // the input ends.
  for (const Case& c : cases) {
    EXPECT_EQ(xmltest::ReadOrRefuse(Join(c.lines), c.array), "refused") << c.name;
  }
}

// Every line with "@" replaced by bytes.
std::vector<std::string> WithBytes(std::vector<std::string> lines, const std::string& bytes) {
  // The search resumes just past the inserted bytes, so "@" characters inside the bytes themselves
  // are never replaced again. For example, "caf@" with a one-byte sequence becomes "caf" plus that
  // byte; the next search starts at index 4 and finds nothing.
  for (std::string& line : lines) {
    for (size_t at = line.find('@'); at != std::string::npos;
         at = line.find('@', at + bytes.size()))
      line.replace(at, 1, bytes);
  }
  // lines was taken by value, so the caller's vector is left unchanged and the edited copy is
  // returned.
  return lines;
}

// Bytes that are not UTF-8, each one way a sequence can be broken.
const char* const kNotUtf8[] = {
    "\xE9",              // Latin-1 "é"
    "\xC3",              // a lead byte alone
    "\x80",              // a continuation byte alone
    "\xC0\xAF",          // overlong "/"
    "\xE0\x80\xAF",      // overlong three-byte form
    "\xED\xA0\x80",      // surrogate U+D800
    "\xF4\x90\x80\x80",  // beyond U+10FFFF
    "\xF8\x88\x80\x80",  // no such lead byte
};

// Two-, three- and four-byte sequences: "é€😀".
const char* const kValidUtf8 = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

// Text that is not UTF-8 loaded, and reached the client as invalid UTF-8
// (plistlib and every reader built on expat refuse it). Wherever it stands
// in the tree, the read is refused; valid UTF-8 there reads back exactly.
TEST(XmlReader, BytesThatAreNotUtf8AreRefusedAnywhere) {
  // tree holds "@" too, so the expected output follows whichever bytes are inserted. Only the
  // valid form is compared with a tree; every broken form must give "refused".
  struct Place {
    const char* name;
    std::vector<std::string> lines;  // "@" stands for the bytes
    const char* tree;                // Describe of the root with valid bytes
  };
  // The places are a string value, a key, an element name, a continuation line of a string, a data
  // line and an array element. An element name becomes the entry's type, so in that row the bytes
  // reach the type as well. Several rows end without "</dict>" and rely on the end of input
  // closing the level.
  const Place places[] = {
      {"a string", {"<key>a</key>", "<string>caf@</string>", "</dict>"}, "a (string) = caf@\n"},
      {"a key", {"<key>@</key>", "<true/>", "</dict>"}, "@ (boolean) = true\n"},
      {"an element's name", {"<key>a</key>", "<x@>v</x@>", "</dict>"}, "a (x@) = v\n"},
      {"a string's second line",
       {"<key>a</key>", "<string>a", "@</string>"},
       "a (string) = a\\n@\n"},
      {"a data line", {"<key>d</key>", "<data>", "\tAA@", "</data>"}, "d (data) = AA@\n"},
      {"an array element", {"<string>@</string>", "</array>"}, "0 (string) = @\n"},
  };
  for (const Place& p : places) {
    // Only the array-element row ends with "</array>", so the last line alone decides whether the
    // root is read as an array.
    const bool array = p.lines.back() == "</array>";
    // The expected tree with kValidUtf8 in place of "@". For example, "a (string) = caf@\n"
    // becomes "caf" followed by the nine valid bytes.
    const std::string tree = WithBytes({p.tree}, kValidUtf8)[0];
    // The valid form must read back exactly first. This shows the place itself is readable, so
    // each refusal below comes from the bytes alone.
    EXPECT_EQ(xmltest::ReadOrRefuse(Join(WithBytes(p.lines, kValidUtf8)), array), tree) << p.name;
    // PrintToString spells the broken bytes out in the failure message, so the failing sequence
    // can be told apart from the others.
    for (const char* bytes : kNotUtf8) {
      EXPECT_EQ(xmltest::ReadOrRefuse(Join(WithBytes(p.lines, bytes)), array), "refused")
          << p.name << ": " << testing::PrintToString(std::string(bytes));
    }
  }
  // A sequence cut in two by a line end.
  EXPECT_EQ(xmltest::ReadOrRefuse(Join({"<key>a</key>", "<string>\xC3", "\xA9</string>"})),
            "refused");
}

// The lines before the root line. Comments and processing instructions
// there had been kept and written back for years when a rule that let only
// the declaration, a DOCTYPE and the plist tag stand there refused them;
// a declared encoding other than UTF-8 was ignored, and the UTF-8 text then
// saved under it read back as other characters.
TEST(XmlHeader, WhatMayStandBeforeTheRoot) {
  // Only the lines before the root line are listed. The loop appends "<dict>" as the root line, so
  // plistHeaderIsReadable always sees a header followed by the root's opening tag.
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // before the root line
    bool readable;
  };
  // A standard declaration, DOCTYPE and plist tag, shared by most rows below.
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string doctype =
      "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
  const std::string tag = "<plist version=\"1.0\">";
  // Readable rows hold only blanks, comments and processing instructions, on one line or across
  // several, around the three standard lines. The encoding must be UTF-8 in any letter case, or
  // absent. Rows are unreadable for other markup or text, or markup sharing a line with the plist
  // tag or declaration. Also unreadable are a comment or instruction left open, "--" inside a
  // comment, a target missing or spelled XML, and a declaration not first or split. So are any
  // other encoding name or spelling, an unquoted value, and no blank between pseudo-attributes.
  const Case cases[] = {
      {"declaration, DOCTYPE and plist tag", {decl, doctype, tag}, true},
      {"blanks and blank lines", {decl, "", " \t", "\t" + tag, ""}, true},
      {"a comment after the declaration", {decl, "<!-- settings -->", doctype, tag}, true},
      {"a comment after the plist tag", {decl, doctype, tag, "\t<!-- c -->"}, true},
      {"a comment first, without a declaration", {"<!-- c -->", tag}, true},
      {"a comment over several lines", {decl, "  <!-- one", "<dict", "", "two -->  ", tag}, true},
      {"a comment holding markup", {decl, "<!-- <array><key>x</key> - -> -->", tag}, true},
      {"a stylesheet instruction",
       {decl, "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>", doctype, tag},
       true},
      {"an instruction over several lines", {decl, tag, "<?pi one", "two ?>"}, true},
      {"an instruction without data", {decl, "<?pi?>", tag}, true},
      {"UTF-8 in other letter cases",
       {"<?xml version='1.0' encoding = 'utf-8' ?>", "<!-- Utf-8 -->", tag},
       true},
      {"a declaration without an encoding",
       {"<?xml version=\"1.0\" standalone=\"no\"?>", tag},
       true},
      {"no plist tag", {decl, "<!-- c -->"}, false},
      {"a root array", {decl, tag, "<array>"}, false},
      {"a key", {decl, tag, "<key>a</key>"}, false},
      {"a string", {decl, tag, "<string>x</string>"}, false},
      {"a closing plist tag", {decl, tag, "</plist>", tag}, false},
      {"text", {decl, tag, "hello"}, false},
      {"text after a comment on its line", {decl, "<!-- c --> x", tag}, false},
      {"a comment before the plist tag on its line", {decl, "<!-- c --> " + tag}, false},
      {"a comment after the plist tag on its line", {decl, tag + " <!-- c -->"}, false},
      {"an instruction after the declaration on its line", {decl + "<?pi x?>", tag}, false},
      {"a comment still open at the root line", {decl, tag, "<!-- open"}, false},
      {"a comment holding --", {decl, "<!-- a -- b -->", tag}, false},
      {"a comment ending in --->", {decl, "<!-- a --->", tag}, false},
      {"an instruction still open at the root line", {decl, tag, "<?pi open"}, false},
      {"an instruction without a target", {decl, "<? pi?>", tag}, false},
      {"an empty instruction", {decl, "<?>", tag}, false},
      {"an instruction named XML", {decl, "<?XML x?>", tag}, false},
      {"the declaration after a comment", {"<!-- c -->", decl, tag}, false},
      {"a declaration over two lines",
       {"<?xml version=\"1.0\"", " encoding=\"UTF-8\"?>", tag},
       false},
      {"ISO-8859-1", {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", tag}, false},
      {"US-ASCII", {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", tag}, false},
      {"UTF-16", {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", tag}, false},
      {"UTF8 without its hyphen", {"<?xml version=\"1.0\" encoding=\"UTF8\"?>", tag}, false},
      {"UTF-8 with a blank", {"<?xml version=\"1.0\" encoding=\" UTF-8\"?>", tag}, false},
      {"an encoding that cannot be read", {"<?xml version=\"1.0\" encoding=UTF-8?>", tag}, false},
      {"pseudo-attributes without a blank between",
       {"<?xml version=\"1.0\"encoding=\"UTF-8\"?>", tag},
       false},
  };
  for (const Case& c : cases) {
    // Each line is copied into an fw::String, the element type plistHeaderIsReadable is given
    // here.
    std::vector<fw::String> lines(c.lines.begin(), c.lines.end());
    // The appended root line ends the header. In the "still open at the root line" rows, this
    // "<dict>" falls inside the open comment or instruction.
    lines.emplace_back("<dict>");
    EXPECT_EQ(plistHeaderIsReadable(lines), c.readable) << c.name;
  }
}

// A header line holding bytes that are not UTF-8 was kept and written back;
// each such header is refused now, wherever the bytes stand, and the same
// header with valid UTF-8 there is readable.
TEST(XmlHeader, BytesThatAreNotUtf8AreRefusedAnywhere) {
  // The plist tag on its own, used as the last header line in most rows.
  const std::string tag = "<plist version=\"1.0\">";
  // "@" stands in a comment, in a comment's continuation line, in instruction data, in the
  // DOCTYPE's system literal, in an attribute of the plist tag and in a pseudo-attribute of the
  // declaration. In the last row it follows three leading bytes before the declaration. The fifth
  // row is the plist tag alone, with no declaration.
  const std::vector<std::string> headers[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!-- caf@ -->", tag},
      {"<!-- one", "two @", "-->", tag},
      {"<?pi caf@?>", tag},
      {"<!DOCTYPE plist SYSTEM \"caf@.dtd\">", tag},
      {"<plist version=\"1.0\" note=\"@\">"},
      {"<?xml version=\"1.0\" note=\"@\"?>", tag},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", "<!--@-->", tag},
  };
  // Same steps as the previous test's loop: substitute the bytes, convert each line to fw::String,
  // append the root line, then ask whether the header is readable.
  auto readable = [](const std::vector<std::string>& header, const std::string& bytes) {
    std::vector<fw::String> lines;
    for (const std::string& line : WithBytes(header, bytes)) lines.emplace_back(line);
    lines.emplace_back("<dict>");
    return plistHeaderIsReadable(lines);
  };
  for (const auto& header : headers) {
    // The valid form must be readable, so each refusal below is caused by the substituted bytes.
    // header[0] labels the row.
    EXPECT_TRUE(readable(header, kValidUtf8)) << header[0];
    for (const char* bytes : kNotUtf8) {
      EXPECT_FALSE(readable(header, bytes))
          << header[0] << ": " << testing::PrintToString(std::string(bytes));
    }
  }
}

// "&quot;", "&apos;" and every character reference were kept as written, and
// the writer then escaped their "&" once more.
TEST(XmlReader, ReferencesAreDecodedAsXmlDoes) {
  // written is placed in both a key and a string value. read is what both must decode to.
  struct Case {
    const char* written;
    const char* read;  // nullptr: refused
  };
  // Accepted are the five predefined entities and decimal or hexadecimal character references,
  // leading zeros included. "&amp;lt;" decodes only once, to "&lt;". Refused are references to
  // characters outside XML's allowed set: NUL, controls other than tab, LF and CR, surrogates,
  // FFFE, FFFF and anything above 10FFFF. Also refused are an overflowing number, an uppercase X,
  // no digits, no semicolon, a blank or bad digit, an uppercase or unknown entity name, and a bare
  // "&".
  const Case cases[] = {
      {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
      {"&amp;lt;", "&lt;"},
      {"&#9;&#10;&#13;&#32;", "\t\n\r "},
      {"&#x9;&#xA;&#xd;&#x1F600;", "\t\n\r\xF0\x9F\x98\x80"},
      {"&#0065;&#x00041;", "AA"},
      {"&#xE9;&#x20AC;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;",
       "\xC3\xA9\xE2\x82\xAC\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"&#0;", nullptr},
      {"&#1;", nullptr},
      {"&#x1F;", nullptr},
      {"&#xD800;", nullptr},
      {"&#xDFFF;", nullptr},
      {"&#xFFFE;", nullptr},
      {"&#xFFFF;", nullptr},
      {"&#x110000;", nullptr},
      {"&#99999999999999999999;", nullptr},
      {"&#X41;", nullptr},
      {"&#x;", nullptr},
      {"&#;", nullptr},
      {"&#65", nullptr},
      {"&#6 5;", nullptr},
      {"&#x4G;", nullptr},
      {"&amp", nullptr},
      {"&lt", nullptr},
      {"&LT;", nullptr},
      {"&nbsp;", nullptr},
      {"&", nullptr},
      {"a&b", nullptr},
  };
  for (const Case& c : cases) {
    // Describe prints the key "k" plus the decoded text, then the decoded value, both through
    // Escaped. For example, "&#0065;&#x00041;" must give "kAA (string) = AA". A nullptr row
    // expects the plain word "refused".
    const std::string expected = c.read ? "k" + testsupport::Escaped(c.read) +
                                              " (string) = " + testsupport::Escaped(c.read) + "\n"
                                        : "refused";
    // Both the key and the value carry the same references, so a decoded row matches only if key
    // and value decoding agree.
    EXPECT_EQ(
        xmltest::ReadOrRefuse(Join({std::string("<key>k") + c.written + "</key>",
                                    std::string("<string>") + c.written + "</string>", "</dict>"})),
        expected)
        << c.written;
  }
}

// Array elements are keyed by their position in decimal. After a read, indexOf equals the number
// of elements taken, so the empty array gives 0.
TEST(XmlReader, ArrayElementsAreNumberedInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string tree;
    int indexOf;
  };
  const Case cases[] = {
      {"elements in file order",
       {"<string>a</string>", "<true/>", "<dict/>", "</array>"},
       "0 (string) = a\n1 (boolean) = true\n2 (dict) [dict]\n",
       3},
      {"an empty line is layout",
       {"<string>a</string>", "", "<string>b</string>", "</array>"},
       "0 (string) = a\n1 (string) = b\n",
       2},
      {"two elements on one line take a number each",
       {"\t\t<integer>1</integer><integer>2</integer>", "<string>c</string>", "</array>"},
       "0 (integer) = 1\n1 (integer) = 2\n2 (string) = c\n",
       3},
      {"a value spread over lines takes one number",
       {"<string>a", "b</string>", "<string>c</string>", "</array>"},
       "0 (string) = a\\nb\n1 (string) = c\n",
       2},
      {"empty array", {"</array>"}, "", 0},
  };
  for (const Case& c : cases) {
    // A full document is used so doc.error can be checked directly. Load's return value is not
    // checked here, only the error flag, the tree and indexOf.
    plist doc;
    auto in = fw::TextInputStream::FromText(Join(c.lines));
    doc.root->Load(in.get(), "root", true, nullptr, &doc, true);
    EXPECT_FALSE(doc.error) << c.name;
    EXPECT_EQ(Describe(*doc.root), c.tree) << c.name;
    // For example, two integers on one line and then a string give keys 0, 1 and 2, and indexOf 3.
    EXPECT_EQ(doc.root->indexOf, c.indexOf) << c.name;
  }
}

// Values and keys that other writers (plistlib, libplist) spread over lines
// came back with every line end turned into CR, one more CR at the end and
// the tabs after each break dropped; a key with a break was cut. Later the
// line ends of the file itself were kept, where XML reads LF.
TEST(XmlReader, MultiLineValuesReadBackExactly) {
  // The text carries its own line ends and is not passed through Join, so CR, CR LF and mixed
  // endings reach the reader as written.
  struct Case {
    const char* name;
    std::string text;  // the lines after the root's "<dict>", line ends included
    std::string tree;
  };
  // Each line end inside a key or string, whether LF, CR LF or a lone CR, reads as one LF.
  // References "&#13;&#10;" keep a real CR and LF, because they are decoded apart from line ends.
  // Tabs and blanks after a break are kept. Keys follow the same rule. Data still drops every
  // blank and line end between its lines.
  const Case cases[] = {
      {"LF", "<key>m</key>\n<string>line1\nline2</string>\n</dict>\n",
       "m (string) = line1\\nline2\n"},
      {"CR LF", "<key>m</key>\r\n<string>one\r\ntwo</string>\r\n</dict>\r\n",
       "m (string) = one\\ntwo\n"},
      {"CR", "<key>m</key>\r<string>one\rtwo</string>\r</dict>\r", "m (string) = one\\ntwo\n"},
      {"line ends mixed within one value", "<key>m</key>\n<string>a\r\nb\rc\nd</string>\n</dict>\n",
       "m (string) = a\\nb\\nc\\nd\n"},
      {"CR and LF written as references stay", "<key>m</key>\r\n<string>a&#13;&#10;b</string>\r\n",
       "m (string) = a\\r\\nb\n"},
      {"tab after a break", "<key>m</key>\n<string>a\n\tb</string>\n</dict>\n",
       "m (string) = a\\n\\tb\n"},
      {"tabs and blanks before the closing tag",
       "<key>m</key>\n<string>a\n\t \t</string>\n</dict>\n", "m (string) = a\\n\\t \\t\n"},
      {"trailing break", "<key>m</key>\n<string>ends\n</string>\n</dict>\n",
       "m (string) = ends\\n\n"},
      {"leading break", "<key>m</key>\n<string>\nstarts</string>\n</dict>\n",
       "m (string) = \\nstarts\n"},
      {"blank lines", "<key>m</key>\n<string>a\n\n\nb</string>\n</dict>\n",
       "m (string) = a\\n\\n\\nb\n"},
      {"only a break", "<key>m</key>\n<string>\n</string>\n</dict>\n", "m (string) = \\n\n"},
      {"key with a break", "<key>k\nk</key>\n<string>v</string>\n</dict>\n",
       "k\\nk (string) = v\n"},
      {"key with tabs after a break and escapes",
       "<key>&lt;a\r\n\tb&amp;</key>\r\n<true/>\r\n</dict>\r\n", "<a\\n\\tb& (boolean) = true\n"},
      {"key ending with a break after a dict",
       "<key>d</key>\n<dict>\n<key>x</key>\n<true/>\n</dict>\n<key>k\n</key>\n<string>v</string>\n"
       "</dict>\n",
       "d (dict) [dict]\n  x (boolean) = true\nk\\n (string) = v\n"},
      {"data keeps its rule",
       "<key>d</key>\r\n<data>\r\n\tAAAA\r\n\t\tBBBB\r\n\t</data>\r\n</dict>\r\n",
       "d (data) = AAAABBBB\n"},
  };
  for (const Case& c : cases) {
    // None of these rows uses an array root, so each is read as a dict level.
    EXPECT_EQ(xmltest::ReadOrRefuse(c.text), c.tree) << c.name;
  }
}

// Each child gets its key as name and a parent pointer to the level holding it, and arrays are
// marked with isArray. The array's single element is named "0" and leaves indexOf at 1.
TEST(XmlReader, NodesKnowTheirPlace) {
  auto root = Read(Join({"<key>d</key>", "<dict>", "<key>a</key>", "<array>", "<dict/>", "</array>",
                         "</dict>", "</dict>"}));
  plistDict* d = root->child("d");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, "d");
  EXPECT_EQ(d->parent, root.get());
  EXPECT_FALSE(d->isArray);
  plistDict* a = d->child("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name, "a");
  EXPECT_TRUE(a->isArray);
  EXPECT_EQ(a->indexOf, 1);
  ASSERT_NE(a->index(0), nullptr);
  EXPECT_EQ(a->index(0)->name, "0");
  EXPECT_EQ(a->index(0)->parent, a);
}

// With no stream and the last argument false, Load only sets the name and isArray. The level stays
// empty, with indexOf at -1, the value it has before any array element is numbered.
TEST(XmlReader, LoadWithoutContentsOnlyInitialises) {
  plistDict node;
  node.Load(nullptr, "root", true, nullptr, nullptr, false);
  EXPECT_EQ(node.name, "root");
  EXPECT_TRUE(node.isArray);
  EXPECT_EQ(node.count(), 0);
  EXPECT_EQ(node.indexOf, -1);
}

// References that cannot be decoded stay as written.
TEST(XmlReader, CodeToBracketsDecodesEveryReference) {
  // CodeToBrackets decodes the predefined entities and valid character references once. Unlike the
  // reader, it leaves anything it cannot decode as written, such as a lone "&", "&nbsp;", "&#0;"
  // and "&#x110000;".
  struct Case {
    const char* in;
    const char* out;
  };
  // "&&lt;" shows that a lone "&" is kept and the next "&" still starts a reference, giving "&<".
  const Case cases[] = {
      {"", ""},
      {"&lt;&gt;", "<>"},
      {"&amp;", "&"},
      {"&amp;lt;", "&lt;"},
      {"&#13;&#10;", "\r\n"},
      {"&amp;#10;", "&#10;"},
      {"&quot;&apos;&#9;&#x1F600;", "\"'\t\xF0\x9F\x98\x80"},
      {"&", "&"},
      {"&&lt;", "&<"},
      {"&#0;&nbsp;&#x110000;", "&#0;&nbsp;&#x110000;"},
  };
  for (const Case& c : cases) EXPECT_EQ(plistDict::CodeToBrackets(c.in), c.out) << c.in;
}

// StripAll drops tabs, CR, LF and other bytes up to 0x1F at the start only. It stops at the first
// other byte, so "\r\n\x1f x" keeps its blank and gives " x". Inner tabs and non-ASCII lead bytes
// are kept.
TEST(XmlReader, StripAllRemovesLeadingControlCharactersOnly) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},     {"\t\t<a>", "<a>"}, {"\r\n\x1f x", " x"},
      {"\t\t", ""}, {"a\tb", "a\tb"},   {"\xc3\xa9", "\xc3\xa9"},
  };
  for (const Case& c : cases) {
    // A local subclass whose using-declaration makes StripAll callable here as a static member of
    // Access.
    struct Access : plistDict {
      using plistDict::StripAll;
    };
    EXPECT_EQ(Access::StripAll(c.in), c.out) << c.in;
  }
}

// A root level with depth dicts nested under the key "d", the innermost
// holding inner, and after following them in the root.
std::string Nested(size_t depth, const std::string& inner, const std::string& after) {
  // For example, depth 2 gives "<key>d</key><dict>\n" twice, then inner, then "</dict>\n" twice.
  // After that come the root's own trailing entries and the root's closing "</dict>\n".
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "<key>d</key><dict>\n";
  text += inner;
  for (size_t i = 0; i < depth; ++i) text += "</dict>\n";
  return text + after + "</dict>\n";
}

// The level depth dicts below root under the key "d", or nullptr.
plistDict* Innermost(plistDict* root, size_t depth) {
  // Follows child("d") down depth times. It returns nullptr as soon as a level is missing, so
  // callers can assert on the result.
  for (size_t i = 0; i < depth && root; ++i) root = root->child("d");
  return root;
}

// kLeaf marks the innermost level. kAfter checks that reading goes back up through every level and
// continues in the root.
const std::string kLeaf = "<key>leaf</key><string>x</string>\n";
const std::string kAfter = "<key>after</key><string>y</string>\n";

// Nesting deeper than the bound was read as a cut tree with no error, and
// only the save refused: the read is now refused. The file nests exactly one
// level past the bound, with the root kMaxDepth + 1 levels. No stack is used
// per level.
TEST(XmlReader, NestingBeyondTheBoundIsRefused) {
  // kMaxDepth dicts under the root make kMaxDepth + 1 levels in all, one past the bound.
  const std::string text = Nested(plistDict::kMaxDepth, kLeaf, kAfter);
  plist doc;
  bool exact = true;
  // On the small stack, any stack use that grows with depth shows up here as a crash rather than a
  // pass.
  xmltest::RunWithSmallStack([&] {
    auto in = fw::TextInputStream::FromText(text);
    // exact and doc are captured by reference. RunWithSmallStack joins the thread before
    // returning, so both are set when the checks below run.
    exact = doc.root->Load(in.get(), "root", false, nullptr, &doc, true);
  });
  EXPECT_FALSE(exact);
  // A refused read keeps nothing, not even the entries read before the bound was passed.
  EXPECT_EQ(doc.root->count(), 0);
}

TEST(XmlReader, NestingUpToTheBoundIsReadInFull) {
  // kMaxDepth - 1 dicts plus the root give exactly kMaxDepth levels.
  const size_t depth = plistDict::kMaxDepth - 1;  // with the root: the bound
  std::unique_ptr<plistDict> root;
  xmltest::RunWithSmallStack([&] { root = Read(Nested(depth, kLeaf, kAfter)); });
  ASSERT_NE(root, nullptr);
  // "after" having the type string shows the reader came back out of every level to the root.
  EXPECT_EQ(root->GetType("after"), "string");
  plistDict* node = Innermost(root.get(), depth);
  ASSERT_NE(node, nullptr);
  // The innermost level holds only the leaf, so nothing was cut or moved on the way down.
  EXPECT_EQ(Describe(*node), "leaf (string) = x\n");
}

// An empty level written "<dict/>" opens no level, so it may stand one past
// the innermost level that the bound allows.
TEST(XmlReader, EmptyLevelJustPastTheBoundIsRead) {
  // Same depth as the previous test. The inner text adds "<dict/>" and "<array/>", which would be
  // level kMaxDepth + 1 if they opened levels. No entries follow in the root.
  const size_t depth = plistDict::kMaxDepth - 1;
  std::unique_ptr<plistDict> root;
  xmltest::RunWithSmallStack(
      [&] { root = Read(Nested(depth, "<key>e</key><dict/>\n<key>a</key><array/>\n", "")); });
  ASSERT_NE(root, nullptr);
  plistDict* node = Innermost(root.get(), depth);
  ASSERT_NE(node, nullptr);
  // Both empty children exist with their kinds intact, one past the deepest level the bound
  // allows.
  EXPECT_EQ(Describe(*node), "e (dict) [dict]\na (array) [array]\n");
}

}  // namespace
