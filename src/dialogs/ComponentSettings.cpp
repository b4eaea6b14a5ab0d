/*
 * Turns the raw strings and number lists of component settings into values. An empty path or
 * template name means unset and gives null without a log, while one that leads nowhere is logged
 * and gives null.
 */
#include "dialogs/ComponentSettings.h"

#include <charconv>

#include "dialogs/NodePath.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/package/BuiltInResources.h"

namespace sl::ComponentSettings {

Vec2 vec(const std::vector<float>& v, Vec2 fallback) {
    return v.size() == 2 ? Vec2{v[0], v[1]} : fallback;
}

Result<Utils::DIALOG_TYPE> dialogType(const std::string& text) {
    int number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Only text that is a number to its last character counts: "3" is type 3, while "3x" goes on
    // to the names.
    if (ec == std::errc() && end == text.data() + text.size())
        return static_cast<Utils::DIALOG_TYPE>(number);
    // Names are compared for values 0 to 13, so a type numbered past 13 needs this bound raised.
    for (int i = 0; i <= 13; ++i)
        if (Utils::dialogTypeName(static_cast<Utils::DIALOG_TYPE>(i)) == text)
            return static_cast<Utils::DIALOG_TYPE>(i);
    return Error{"dialogType \"" + text + "\" is no dialog type"};
}

Node* link(Node& from, const std::string& path, std::string_view what) {
    if (path.empty()) return nullptr;
    Node* found = resolveNodePath(from, path);
    if (!found) logError("{} on \"{}\": no node \"{}\"", what, from.path(), path);
    return found;
}

std::shared_ptr<const TemplateDocument> builtInTemplate(const std::string& name,
                                                        std::string_view what) {
    if (name.empty()) return nullptr;
    auto document = BuiltInResources::shared().loadTemplate(name);
    if (!document) {
        logError("{}: template \"{}\" cannot be loaded: {}", what, name, document.error());
        return nullptr;
    }
    return *document;
}

}  // namespace sl::ComponentSettings
