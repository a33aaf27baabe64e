// Reasons for refusing a file that both readers give, word for word, so
// that one fault reads the same in either form (the XML reader's integer
// reason comes from ParseInteger in ValueText.h). It sits below Reader.h,
// the readers and ValueText, and includes nothing of the tool.
#pragma once

namespace plutil {

inline constexpr const char* kNulInText = "a key or string holds a NUL character";
inline constexpr const char* kNotUtf8 = "a key or string is not valid UTF-8";
inline constexpr const char* kLoneSurrogate = "a key or string holds a lone surrogate";
inline constexpr const char* kIntegerRange = "an integer is out of range (-2^63 to 2^64-1)";
inline constexpr const char* kKeyTwice = "a dict holds a key twice";

}  // namespace plutil
