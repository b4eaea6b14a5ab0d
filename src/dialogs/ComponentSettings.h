#pragma once
// Reading the settings of the dialog components that templates name: vectors, dialog types,
// node links and built-in templates.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "story/script/ScriptEnums.h"

namespace sl {

class Node;
struct TemplateDocument;

namespace ComponentSettings {

// [x, y] as a vector; `fallback` for anything else.
Vec2 vec(const std::vector<float>& v, Vec2 fallback);
// A dialog type's name ("left_dialog") or number.
Result<Utils::DIALOG_TYPE> dialogType(const std::string& text);
// The node at a path from `from` (null for an empty path; logged when missing).
Node* link(Node& from, const std::string& path, std::string_view what);
// A built-in template by name (null for an empty name; logged as `what` when unreadable).
std::shared_ptr<const TemplateDocument> builtInTemplate(const std::string& name,
                                                        std::string_view what);

}  // namespace ComponentSettings
}  // namespace sl
