#pragma once
// A template: a JSON node-tree document that instantiates into nodes (characters, choice
// buttons, bubbles). The document is its root node:
//
//   {"name": "char_1", "size": [600, 1400], "pivot": [0.5, 0],
//    "image": {"sprite": "char_1_body"},            // the "Image" component
//    "alphaGroup": {"alpha": 1},                    // the "AlphaGroup" component
//    "components": [{"type": "CharacterHandler", "settings": {"char_id": 1}}],
//    "children": [{"name": "face", "position": [0, 820], "active": false, "children": []}]}
//
// Node keys: name (text), active (bool), position, scale ([x, y]; scale may be one number),
// rotation (degrees), size and pivot (the UI rectangle), image, alphaGroup, components,
// children. Any other key is an error, so that a typo does not pass silently. A component's
// settings stay a JSON object; its factory reads them (ComponentSpec::read). A setting named
// "sprite" (anywhere inside settings) names a picture of the same package.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/json/JsonReader.h"

namespace sl {

struct ComponentSpec {
    std::string type;
    std::string settings = "{}";  // the settings object as JSON text

    // The settings mapped onto a record (missing keys keep the record's defaults).
    template <class T>
    Result<T> read() const {
        return json::read<T>(settings);
    }
};

struct NodeSpec {
    std::string name = "Node";
    bool active = true;
    Vec2 position{0, 0};
    float rotation = 0;
    Vec2 scale{1, 1};
    std::optional<Vec2> size;
    std::optional<Vec2> pivot;
    std::vector<ComponentSpec> components;  // image and alphaGroup first, then "components"
    std::vector<NodeSpec> children;
};

struct TemplateDocument {
    std::string name;  // the asset name it was loaded under, for log lines
    NodeSpec root;
    std::vector<std::string> spriteNames;  // every picture the settings name, once each
};

// Parses a document; an error names the place ("children/1/position: wants [x, y]").
Result<TemplateDocument> parseTemplate(std::string_view text, std::string_view name);

}  // namespace sl
