#pragma once
// The naming convention of switchable parts: a node whose name ends in "_" and one or two
// decimal digits is a variant of the part named by the rest ("char_bg_2" is variant 2 of
// "char_bg"; "emotion_07" is variant 7 of "emotion"; "emotion_100" is no variant).
#include <optional>
#include <string>
#include <string_view>

namespace sl {

struct VariantName {
    std::string partName;
    int id = 0;
};

std::optional<VariantName> parseVariantName(std::string_view nodeName);

}  // namespace sl
