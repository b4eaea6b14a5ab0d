#include "characters/VariantName.h"

namespace sl {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<VariantName> parseVariantName(std::string_view name) {
    // Same as the pattern "_[0-9]{1,2}$", without a regex engine on every node of a character.
    std::size_t digits = 0;
    while (digits < name.size() && digits < 3 && isDigit(name[name.size() - 1 - digits])) ++digits;
    if (digits == 0 || digits > 2 || digits == name.size()) return std::nullopt;
    const std::size_t underscore = name.size() - digits - 1;
    if (name[underscore] != '_') return std::nullopt;
    int id = 0;
    for (char c : name.substr(underscore + 1)) id = id * 10 + (c - '0');
    return VariantName{std::string(name.substr(0, underscore)), id};
}

}  // namespace sl
