#pragma once
// Pseudo-localization: the text kept readable but accented and about a third longer, in
// brackets, so that a screenshot shows at once which texts are not translated, which are cut
// and which bubbles overflow. Markup tags (<b>, <color=#C0392B>, <myname>) are kept as they are.
#include <string>
#include <string_view>

namespace sl::tools {

std::string pseudoLocalized(std::string_view text);

}  // namespace sl::tools
