// Templates as a package delivers them. A document that parses names each picture once, keeps
// each component's settings as a JSON object, and instantiates into a node tree of exactly
// its nodes, with their names, flags and placement.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "platform/core/Node.h"
#include "platform/template/Instantiate.h"
#include "support/FuzzCheck.h"

namespace {

void checkSpec(const sl::NodeSpec& spec) {
    for (const sl::ComponentSpec& c : spec.components) {
        FUZZ_CHECK(!c.type.empty());
        const nlohmann::json settings = nlohmann::json::parse(c.settings, nullptr, false);
        FUZZ_CHECK(settings.is_object());
    }
    for (const sl::NodeSpec& child : spec.children) checkSpec(child);
}

bool same(float a, float b) {
    return a == b || (a != a && b != b);
}

void checkNode(const sl::Node& node, const sl::NodeSpec& spec) {
    FUZZ_CHECK(node.name() == spec.name);
    FUZZ_CHECK(node.activeSelf() == spec.active);
    FUZZ_CHECK(same(node.localPosition().x, spec.position.x) &&
               same(node.localPosition().y, spec.position.y));
    FUZZ_CHECK(node.childCount() == spec.children.size());
    for (std::size_t i = 0; i < spec.children.size(); ++i)
        checkNode(*node.children()[i], spec.children[i]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sl::fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto doc = sl::parseTemplate(sl::fuzz::textOf({data, size}), "fuzzed");
    if (!doc) {
        FUZZ_CHECK(doc.error().rfind("template fuzzed: ", 0) == 0);
        return 0;
    }
    std::vector<std::string> names = doc->spriteNames;
    std::sort(names.begin(), names.end());
    FUZZ_CHECK(std::adjacent_find(names.begin(), names.end()) == names.end());
    FUZZ_CHECK(std::find(names.begin(), names.end(), "") == names.end());
    checkSpec(doc->root);
    std::unique_ptr<sl::Node> tree = sl::instantiate(*doc);
    FUZZ_CHECK(tree != nullptr);
    checkNode(*tree, doc->root);
    return 0;
}
