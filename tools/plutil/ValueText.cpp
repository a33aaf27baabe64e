/*
 * Converts between the values a property list tree stores and the text of the XML form, and back.
 * Dates are counted as seconds from 2001-01-01 UTC, integers as 64 bits plus a sign flag, and
 * reals as double bit patterns. It also handles base64 data, escaped text, and UTF-16 and UTF-8
 * transcoding. Each parser first trims XML whitespace and returns nothing, or a reason, for text
 * it refuses. The functions share only constants, so calls may come in any order.
 */
#include "plutil/ValueText.h"

#include "plutil/Reasons.h"
#include "plutil/Value.h"

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace plutil {

namespace {

using namespace std::chrono;

constexpr std::int64_t kDay = 86400;
// Dates count seconds from this day's midnight UTC, so the epoch is 0 and earlier dates are
// negative.
constexpr sys_days kEpoch = sys_days{year{2001} / January / 1};

std::int64_t SecondsOf(sys_days day) { return (day - kEpoch).count() * kDay; }

// The accepted date range, from year 1 to the last second of 9999, in the same seconds; DateText
// refuses values outside it.
const std::int64_t kFirstSecond = SecondsOf(sys_days{year{1} / January / 1});
const std::int64_t kLastSecond = SecondsOf(sys_days{year{9999} / December / 31}) + kDay - 1;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Strips only the four XML whitespace characters, so any other byte at either end makes the
// parsers refuse the text.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of exactly `count` decimal digits at the front of text, which
// is advanced past them; nothing when they are not there.
std::optional<int> TakeDigits(std::string_view& text, std::size_t count) {
  // Only counts up to four are passed, so value cannot overflow an int.
  if (text.size() < count) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(count);
  return value;
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Returns 99 for a non-digit: it is above every base ParseInteger uses, so its digit >= base test
// refuses the character.
int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// lower must already be lowercase; only text is folded, and only ASCII letters.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != lower[i]) return false;
  return true;
}

// The sign bit of a 64-bit integer or double; 2^63 is also the largest magnitude a negative
// integer may have.
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

}  // namespace

// ---- dates -----------------------------------------------------------------

std::optional<std::string> DateText(double seconds) {
  // NaN fails both comparisons and is refused; a fraction is refused too, since the text holds
  // only whole seconds.
  if (!(seconds >= static_cast<double>(kFirstSecond) &&
        seconds < static_cast<double>(kLastSecond) + 1) ||
      seconds != std::floor(seconds))
    return std::nullopt;
  auto whole = static_cast<std::int64_t>(seconds);
  // Floor division: whole = -1 gives days = -1 and second = 86399, that is 2000-12-31T23:59:59Z.
  std::int64_t days = whole / kDay - (whole % kDay < 0 ? 1 : 0);
  std::int64_t second = whole - days * kDay;
  year_month_day date{kEpoch + std::chrono::days{days}};
  char text[32];
  // %04d pads years below 1000, so year 1 prints as 0001.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                static_cast<int>(second % 60));
  return text;
}

std::optional<std::int64_t> ParseDateText(std::string_view text) {
  text = Trimmed(text);
  std::size_t yearDigits = 0;
  while (yearDigits < text.size() && yearDigits < 5 && IsDigit(text[yearDigits])) ++yearDigits;
  if (yearDigits < 1 || yearDigits > 4) return std::nullopt;
  auto y = TakeDigits(text, yearDigits);
  if (!Take(text, '-')) return std::nullopt;
  auto m = TakeDigits(text, 2);
  if (!Take(text, '-')) return std::nullopt;
  auto d = TakeDigits(text, 2);
  if (!Take(text, 'T')) return std::nullopt;
  auto hh = TakeDigits(text, 2);
  if (!Take(text, ':')) return std::nullopt;
  auto mm = TakeDigits(text, 2);
  if (!Take(text, ':')) return std::nullopt;
  auto ss = TakeDigits(text, 2);
  // A failed TakeDigits leaves text where it was, so the following Take usually fails; the
  // empty-optional checks here catch the rest, and nothing may follow the Z.
  if (!Take(text, 'Z') || !text.empty() || !y || !m || !d || !hh || !mm || !ss) return std::nullopt;
  year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
  // date.ok() refuses days past the month's end, such as February 30; year 0 and second 60 are
  // refused too.
  if (*y < 1 || !date.ok() || *hh > 23 || *mm > 59 || *ss > 59) return std::nullopt;
  // For example, 2001-01-01T00:00:01Z gives 1.
  return SecondsOf(sys_days{date}) + *hh * 3600 + *mm * 60 + *ss;
}

// ---- integers --------------------------------------------------------------

IntegerValue ParseInteger(std::string_view text) {
  static constexpr const char* kNotANumber = "an integer is not a whole number";
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  unsigned base = 10;
  // Needs at least one character after 0x, so "0x" alone stays decimal and fails on the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return {0, false, kNotANumber};
  std::uint64_t magnitude = 0;
  bool tooLarge = false;
  for (char c : text) {
    auto digit = static_cast<unsigned>(DigitValue(c));
    if (digit >= base) return {0, false, kNotANumber};
    // Overflow is only noted, so the loop still checks every digit: a bad character later gives
    // the not-a-number reason rather than the range one.
    if (magnitude > (UINT64_MAX - digit) / base) tooLarge = true;
    magnitude = magnitude * base + digit;
  }
  // A negative magnitude may reach 2^63, which is INT64_MIN.
  if (tooLarge || (negative && magnitude > kSignBit)) return {0, false, kIntegerRange};
  if (!negative || magnitude == 0) return {magnitude, false, nullptr};
  // Two's complement: "-5" gives bits 0xFFFFFFFFFFFFFFFB with negative set; "-0" takes the line
  // above and is not negative.
  return {~magnitude + 1, true, nullptr};
}

std::string IntegerText(std::uint64_t bits, bool negative) {
  // Negative bits are read back as signed, so they print with a minus sign.
  return negative ? std::to_string(static_cast<std::int64_t>(bits)) : std::to_string(bits);
}

// ---- reals -----------------------------------------------------------------

std::optional<std::uint64_t> ParseReal(std::string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The sign goes on the bits rather than on the value, so "-0" gives negative zero.
  std::uint64_t sign = negative ? kSignBit : 0;
  if (EqualsIgnoringCase(text, "nan")) return kXmlNan | sign;
  if (EqualsIgnoringCase(text, "inf") || EqualsIgnoringCase(text, "infinity"))
    return BitsOf(HUGE_VAL) | sign;
  // from_chars alone would take "nan(...)", "inf" spellings and no sign:
  // the number itself must start with a digit or a point.
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return std::nullopt;
  double value = 0;
  // from_chars refuses a value outside the double range, such as 1e400, with an error; the whole
  // text must be consumed.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return BitsOf(value) | sign;
}

std::optional<std::string> RealText(std::uint64_t bits) {
  double value = std::bit_cast<double>(bits);
  if (std::isnan(value)) {
    // Only NaN bits equal to kXmlNan have a text; any other NaN bits return nothing.
    if (bits != kXmlNan) return std::nullopt;
    return "nan";
  }
  if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
  char text[64];
  // to_chars without a format gives the shortest text that reads back to the same double.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

// ---- base64 ----------------------------------------------------------------

namespace {

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (IsDigit(c)) return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int digits = 0;   // in the current group
  int padding = 0;  // "=" seen; only more "=" and whitespace may follow
  for (char c : text) {
    if (IsXmlSpace(c)) continue;
    if (c == '=') {
      // "=" may only end a group that holds two or three digits, and digits and padding together
      // fill at most one group of four.
      if (digits < 2 || digits + padding >= 4) return std::nullopt;
      ++padding;
      continue;
    }
    int value = Base64Value(c);
    // No digit may follow "=".
    if (value < 0 || padding > 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++digits == 4) {
      out.push_back(static_cast<char>(group >> 16));
      out.push_back(static_cast<char>((group >> 8) & 0xFF));
      out.push_back(static_cast<char>(group & 0xFF));
      group = 0;
      digits = 0;
    }
  }
  if (digits == 0) return padding == 0 ? std::optional(std::move(out)) : std::nullopt;
  // Padding must be written out, so a tail of two or three digits with no "=" is refused, as is a
  // single leftover digit.
  if (digits + padding != 4) return std::nullopt;
  if (digits == 2) {  // one byte, 4 bits to spare
    // The spare bits must be zero, so a byte sequence has only one accepted encoding; two digits
    // carry 12 bits, and the top 8 form the byte.
    if (group & 0x0F) return std::nullopt;
    out.push_back(static_cast<char>(group >> 4));
  } else {  // three digits: two bytes, 2 bits to spare
    if (group & 0x03) return std::nullopt;
    out.push_back(static_cast<char>(group >> 10));
    out.push_back(static_cast<char>((group >> 2) & 0xFF));
  }
  return out;
}

std::string Base64(const unsigned char* bytes, std::size_t size) {
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give 8 characters, the last two
  // of them "=".
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (i + 1 < size) group |= std::uint32_t{bytes[i + 1]} << 8;
    if (i + 2 < size) group |= bytes[i + 2];
    out.push_back(kBase64Digits[(group >> 18) & 63]);
    out.push_back(kBase64Digits[(group >> 12) & 63]);
    out.push_back(i + 1 < size ? kBase64Digits[(group >> 6) & 63] : '=');
    out.push_back(i + 2 < size ? kBase64Digits[group & 63] : '=');
  }
  return out;
}

// ---- escaping --------------------------------------------------------------

namespace {

// Gives the reference for each character AppendEscaped replaces, and an empty result for all
// others. CR and LF become numeric references so that an XML parser's line-end normalization
// cannot change them.
std::string_view Reference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\r':
      return "&#13;";
    case '\n':
      return "&#10;";
    default:
      return {};
  }
}

}  // namespace

void AppendEscaped(std::string_view text, std::string& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    // Copies each run of plain characters in one append, rather than one character at a time.
    std::size_t special = text.find_first_of("&<>\r\n", at);
    if (special == std::string_view::npos) break;
    out.append(text.substr(at, special - at));
    out.append(Reference(text[special]));
    at = special + 1;
  }
  out.append(text.substr(at));
}

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(text, out);
  return out;
}

std::size_t EscapedSize(std::string_view text) {
  std::size_t size = text.size();
  // Each replaced character adds its reference's length less the one byte it stood for: a&b takes
  // 3 + 4 = 7 bytes, which is what AppendEscaped appends.
  for (char c : text) size += Reference(c).empty() ? 0 : Reference(c).size() - 1;
  return size;
}

// ---- UTF-8 and UTF-16 ------------------------------------------------------

namespace {

// Encodes one to four UTF-8 bytes, chosen by the code point's range; the lead byte's high bits
// give the count.
void AppendCodePoint(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Writes a UTF-16 unit with its high byte first (big-endian), the same order AppendUtf16AsUtf8
// reads.
void AppendUnit(std::uint32_t unit, std::string& out) {
  out.push_back(static_cast<char>(unit >> 8));
  out.push_back(static_cast<char>(unit & 0xFF));
}

}  // namespace

// On false, out keeps the code points appended before the refused unit.
bool AppendUtf16AsUtf8(std::string_view units, std::string& out) {
  auto unit = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(units[2 * i]) << 8 |
                                      static_cast<unsigned char>(units[2 * i + 1]));
  };
  // A trailing odd byte is ignored.
  std::size_t count = units.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t u = unit(i);
    // A low surrogate with no high surrogate before it is refused, as is a high surrogate not
    // followed by a low one.
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= count) return false;
      std::uint32_t low = unit(i + 1);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    }
    AppendCodePoint(u, out);
  }
  return true;
}

std::size_t AppendUtf8AsUtf16(std::string_view text, std::string& out) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's range gives how many continuation bytes follow; the low six bits of each are
    // shifted into cp.
    std::size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    std::uint32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    for (std::size_t k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += extra + 1;
    // For example, 0x1F600 less 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives D83D, and the low ten
    // bits, 0x200, give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUnit(0xD800 + (cp >> 10), out);
      AppendUnit(0xDC00 + (cp & 0x3FF), out);
      units += 2;
    } else {
      AppendUnit(cp, out);
      ++units;
    }
  }
  // The number of units written: two for each code point above 0xFFFF, one for every other code
  // point.
  return units;
}

}  // namespace plutil
