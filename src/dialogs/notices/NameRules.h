#pragma once
// What a typed name may hold: one word of ASCII letters, digits and the Latin letters from
// U+00C0 to U+017E (accented ones included), at most `maxNameLength` characters so it fits a
// name plate. Text is UTF-8 throughout.
#include <cstddef>
#include <string>
#include <string_view>

namespace sl::NameRules {

inline constexpr std::size_t maxNameLength = 16;

// Drops every character outside the set and every space; keeps the first `maxNameLength`.
std::string filterName(std::string_view text);
// The first character in upper case (ASCII and the Latin letters of the set).
std::string UppercaseFirst(std::string_view text);
// Characters (code points) in valid UTF-8 text.
std::size_t characterCount(std::string_view text);
// Drops the last character.
std::string withoutLastCharacter(std::string_view text);

}  // namespace sl::NameRules
