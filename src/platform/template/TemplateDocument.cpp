/*
 * Turns a template's JSON text into a tree of node specs. parseTemplate() hands the root to
 * Parser::node(), which sends each key through field(); children() calls node() again, so the
 * recursion follows the nesting of the document. One Parser serves the whole tree and gathers the
 * picture names and the problem text. A failing step returns false and its callers pass that
 * straight up, so parsing stops at the first error and no partial document comes back.
 */
#include "platform/template/TemplateDocument.h"

#include <algorithm>

namespace sl {
namespace {

using simdjson::dom::element;

struct Parser {
    std::vector<std::string> sprites;
    std::string problem;

    // Stores the message and returns false, so a caller can report and leave in one statement. An
    // empty path means the root.
    bool fail(const std::string& where, const std::string& what) {
        problem = (where.empty() ? std::string("the document") : where) + ": " + what;
        return false;
    }

    bool number(element e, const std::string& where, float& out) {
        double d = 0;
        if (e.get_double().get(d) != simdjson::SUCCESS) return fail(where, "wants a number");
        out = static_cast<float>(d);
        return true;
    }

    // With allowSingle one number fills both axes: a scale of 2 becomes {2, 2}. An array must hold
    // exactly two items, which is what lets the code below take value_unsafe() of both.
    bool vec2(element e, const std::string& where, Vec2& out, bool allowSingle = false) {
        if (allowSingle && e.is_number()) {
            float s = 0;
            if (!number(e, where, s)) return false;
            out = {s, s};
            return true;
        }
        simdjson::dom::array a;
        if (e.get_array().get(a) != simdjson::SUCCESS || a.size() != 2)
            return fail(where, "wants [x, y]");
        return number(a.at(0).value_unsafe(), where, out.x) &&
               number(a.at(1).value_unsafe(), where, out.y);
    }

    // Walks the settings to any depth. A "sprite" key that holds text is a picture name, kept once
    // and skipped when empty; one that holds an object or a list is searched like any other value.
    void collectSprites(element e) {
        simdjson::dom::object object;
        simdjson::dom::array array;
        if (e.get_object().get(object) == simdjson::SUCCESS) {
            for (auto field : object) {
                std::string_view s;
                if (field.key == "sprite" && field.value.get_string().get(s) == simdjson::SUCCESS) {
                    if (!s.empty() && std::find(sprites.begin(), sprites.end(), s) == sprites.end())
                        sprites.emplace_back(s);
                } else {
                    collectSprites(field.value);
                }
            }
        } else if (e.get_array().get(array) == simdjson::SUCCESS) {
            for (element item : array) collectSprites(item);
        }
    }

    bool settingsObject(element e, const std::string& where, std::string type,
                        std::vector<ComponentSpec>& out) {
        if (!e.is_object()) return fail(where, "wants an object of settings");
        collectSprites(e);
        // The settings are written back to text because the element points into the parser's
        // memory, which is gone once parseTemplate() returns.
        out.push_back({std::move(type), simdjson::minify(e)});
        return true;
    }

    bool components(element e, const std::string& where, std::vector<ComponentSpec>& out) {
        simdjson::dom::array list;
        if (e.get_array().get(list) != simdjson::SUCCESS) return fail(where, "wants a list");
        size_t index = 0;
        for (element item : list) {
            // The item's position becomes part of the error path, as in "components/0/type".
            std::string at = where + "/" + std::to_string(index++);
            simdjson::dom::object o;
            if (item.get_object().get(o) != simdjson::SUCCESS)
                return fail(at, "wants {\"type\": ..., \"settings\": {...}}");
            std::string_view type;
            element settings;
            // Keys may come in either order, so the settings are held until the loop has ended and
            // the type is known.
            bool hasSettings = false;
            for (auto field : o) {
                if (field.key == "type") {
                    if (field.value.get_string().get(type) != simdjson::SUCCESS || type.empty())
                        return fail(at + "/type", "wants the component's type name");
                } else if (field.key == "settings") {
                    settings = field.value;
                    hasSettings = true;
                } else {
                    return fail(at, "unknown key \"" + std::string(field.key) + "\"");
                }
            }
            if (type.empty()) return fail(at, "has no \"type\"");
            if (!hasSettings)
                out.push_back({std::string(type), "{}"});
            else if (!settingsObject(settings, at + "/settings", std::string(type), out))
                return false;
        }
        return true;
    }

    bool node(element e, const std::string& where, NodeSpec& out);

    // Each child is built in place in the list. The recursion below it adds only to that child's
    // own list, so the reference passed to node() stays valid.
    bool children(element e, const std::string& where, std::vector<NodeSpec>& out) {
        simdjson::dom::array list;
        if (e.get_array().get(list) != simdjson::SUCCESS) return fail(where, "wants a list");
        out.reserve(list.size());
        size_t index = 0;
        for (element item : list)
            if (!node(item, where + "/" + std::to_string(index++), out.emplace_back()))
                return false;
        return true;
    }

    // The root has an empty path, so its keys get no leading slash: "children", then "children/1",
    // then "children/1/position".
    static std::string join(const std::string& where, std::string_view key) {
        return where.empty() ? std::string(key) : where + "/" + std::string(key);
    }

    // Handles one key of a node. Entries of "components" go to `listed` instead of out.components,
    // so that node() can put them last.
    bool field(std::string_view key, element v, const std::string& at, NodeSpec& out,
               std::vector<ComponentSpec>& listed) {
        if (key == "name") {
            std::string_view s;
            if (v.get_string().get(s) != simdjson::SUCCESS) return fail(at, "wants a text");
            out.name = s;
            return true;
        }
        if (key == "active") {
            if (v.get_bool().get(out.active) != simdjson::SUCCESS)
                return fail(at, "wants true or false");
            return true;
        }
        if (key == "position") return vec2(v, at, out.position);
        if (key == "scale") return vec2(v, at, out.scale, true);
        if (key == "rotation") return number(v, at, out.rotation);
        // emplace() gives the optional a value to fill; without the key it stays empty, which
        // tells "not set" from a size of zero.
        if (key == "size") return vec2(v, at, out.size.emplace());
        if (key == "pivot") return vec2(v, at, out.pivot.emplace());
        if (key == "image") return settingsObject(v, at, "Image", out.components);
        if (key == "alphaGroup") return settingsObject(v, at, "AlphaGroup", out.components);
        if (key == "components") return components(v, at, listed);
        if (key == "children") return children(v, at, out.children);
        return fail(at, "unknown key \"" + std::string(key) + "\"");
    }
};

bool Parser::node(element e, const std::string& where, NodeSpec& out) {
    simdjson::dom::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS) return fail(where, "wants a node object");
    std::vector<ComponentSpec> listed;
    for (auto f : o)
        if (!field(f.key, f.value, join(where, f.key), out, listed)) return false;
    // Appended after all keys are read, so image and alphaGroup come first even when "components"
    // stands before them in the text.
    for (ComponentSpec& c : listed) out.components.push_back(std::move(c));
    return true;
}

}  // namespace

Result<TemplateDocument> parseTemplate(std::string_view text, std::string_view name) {
    simdjson::dom::parser parser;
    element root;
    // An empty entry's view may have a null data(), which the parser would copy from.
    const char* data = text.empty() ? "" : text.data();
    if (auto err = parser.parse(data, text.size()).get(root); err != simdjson::SUCCESS)
        return Error{"template " + std::string(name) + ": not JSON (" +
                     simdjson::error_message(err) + ")"};
    TemplateDocument doc;
    doc.name = name;
    Parser p;
    if (!p.node(root, "", doc.root))
        return Error{"template " + std::string(name) + ": " + p.problem};
    // The names move out only now, after node() has walked the whole tree.
    doc.spriteNames = std::move(p.sprites);
    return doc;
}

}  // namespace sl
