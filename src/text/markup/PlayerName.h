#pragma once
// The placeholder "<myname>" in story text stands for the name the player typed. While a
// chapter interpreter exists, every placeholder becomes the name stored for its current book
// and chapter ("" when none is stored); without one the text is left as it is, and the
// placeholder reaches the label as an ordinary tag.
#include <string>
#include <string_view>

namespace sl {

inline constexpr std::string_view playerNamePlaceholder = "<myname>";

std::string substitutePlayerName(std::string content);
// Every placeholder in `content` replaced by `name`.
std::string withPlayerName(std::string_view content, std::string_view name);

}  // namespace sl
