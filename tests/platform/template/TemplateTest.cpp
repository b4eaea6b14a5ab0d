/*
 * Follows template text from parsing to a living node tree. parseTemplate turns JSON into a
 * document of node specs and sprite names or an error that names the place; instantiate then
 * builds nodes, asking a registry for each component's factory. The factories here attach a Probe
 * that records its settings and its awakening, so no pictures or drawing are needed. Parsing
 * mistakes refuse the whole document, while a component that is unknown or refuses is logged and
 * left out.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/template/Instantiate.h"
#include "platform/template/TemplateDocument.h"

namespace sl {
namespace {

// A component that keeps the settings it was made from and whether it woke.
struct Probe : Component {
    std::string sprite;
    // A value that the settings' own default of 1 cannot be mistaken for, so a probe never filled
    // by the factory stands out.
    float alpha = -1;
    int awakeCount = 0;
    void awake() override { ++awakeCount; }
};

// The settings the factory reads; describe pairs each JSON key with its field, and a key that is
// absent leaves the field's default.
struct ProbeSettings {
    std::string sprite;
    float alpha = 1;
    template <class V>
    static void describe(V& v) {
        v("sprite", &ProbeSettings::sprite);
        v("alpha", &ProbeSettings::alpha);
    }
};

// Image and AlphaGroup share one factory, so both end up as a Probe and a node carrying both has
// two of them. Refuses always returns an error, to show what a failing factory does to the tree.
ComponentRegistry probeRegistry() {
    ComponentRegistry r;
    auto factory = [](Node& node, const ComponentSpec& spec, const TemplateContext&) -> Status {
        auto s = spec.read<ProbeSettings>();
        if (!s) return Error{s.error()};
        // The component is added only after its settings were read, so an error leaves nothing
        // half made on the node.
        auto& p = node.addComponent<Probe>();
        p.sprite = s->sprite;
        p.alpha = s->alpha;
        return success();
    };
    r.add("Image", factory);
    r.add("AlphaGroup", factory);
    r.add("Refuses", [](Node&, const ComponentSpec&, const TemplateContext&) -> Status {
        return Error{"no good"};
    });
    return r;
}

// Covers the short forms image and alphaGroup beside the general components list, a type nobody
// registers, an inactive child with a child of its own, and one sprite name used twice.
constexpr std::string_view character = R"({
  "name": "char_1", "size": [600, 1400], "pivot": [0.5, 0], "position": [10, -20],
  "rotation": 15, "scale": 2,
  "image": {"sprite": "char_1_body"},
  "alphaGroup": {"alpha": 0.5},
  "components": [{"type": "Unknown", "settings": {"emotions": [{"sprite": "char_1_happy"}]}}],
  "children": [
    {"name": "face", "active": false, "scale": [1, -1],
     "children": [{"name": "eyes", "image": {"sprite": "char_1_body"}}]},
    {"name": "hair"}
  ]
})";

TEST(Template, ParsesPlacementComponentsAndSprites) {
    auto doc = parseTemplate(character, "char_1");
    ASSERT_TRUE(doc) << doc.error();
    const NodeSpec& root = doc->root;
    EXPECT_EQ(root.name, "char_1");
    EXPECT_EQ(root.position, (Vec2{10, -20}));
    // A single number for scale counts for both axes.
    EXPECT_EQ(root.scale, (Vec2{2, 2}));
    EXPECT_EQ(root.size, (Vec2{600, 1400}));
    // The two short forms come first, then the entries of the components list. An unknown type is
    // kept here, since parsing does not consult a registry.
    ASSERT_EQ(root.components.size(), 3u);
    EXPECT_EQ(root.components[0].type, "Image");
    EXPECT_EQ(root.components[1].type, "AlphaGroup");
    EXPECT_EQ(root.components[2].type, "Unknown");
    EXPECT_EQ(root.children[0].children[0].name, "eyes");
    // char_1_body is used by two nodes but listed once, and char_1_happy is found deep inside the
    // settings of the unknown component.
    EXPECT_EQ(doc->spriteNames, (std::vector<std::string>{"char_1_body", "char_1_happy"}));
}

TEST(Template, InstantiatesADetachedTreeThatWakesWhenPlaced) {
    Engine engine{Clock::fixedStep()};
    auto doc = parseTemplate(character, "char_1");
    ASSERT_TRUE(doc);
    ComponentRegistry registry = probeRegistry();
    LogRecorder log;
    // The source may be null because the probe factory ignores its context.
    std::unique_ptr<Node> made = instantiate(*doc, {nullptr, &registry});

    EXPECT_EQ(log.count("no component type \"Unknown\""), 1);
    EXPECT_EQ(made->localRotation(), 15);
    EXPECT_EQ(made->pivot(), (Vec2{0.5f, 0}));
    Node* face = made->find("face");
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->activeSelf());
    EXPECT_EQ(face->localScale(), (Vec2{1, -1}));
    ASSERT_NE(made->find("face/eyes"), nullptr);
    EXPECT_EQ(made->find("face/eyes")->getComponent<Probe>()->sprite, "char_1_body");
    EXPECT_EQ(made->find("hair")->size(), (Vec2{100, 100}));  // the node's default rectangle

    std::vector<Probe*> probes;
    // The flag takes in inactive nodes; without it the probe on eyes, below the inactive face,
    // would be missing. The root's Image and AlphaGroup probes come first, so index 1 is the one
    // with alpha 0.5.
    made->getComponentsInChildren(probes, true);
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[1]->alpha, 0.5f);
    EXPECT_EQ(probes[0]->awakeCount, 0);  // nothing wakes while detached

    // The scene takes over the tree and made is empty afterwards, so the checks go on through the
    // returned node.
    Node& placed = engine.scenes().activeScene().addNode(std::move(made));
    EXPECT_EQ(placed.getComponent<Probe>()->awakeCount, 1);
    EXPECT_EQ(placed.find("face/eyes")->getComponent<Probe>()->awakeCount, 0);  // inactive parent
}

TEST(Template, RefusedSettingsLeaveTheComponentOut) {
    ComponentRegistry registry = probeRegistry();
    auto doc = parseTemplate(R"({"name":"b","components":[{"type":"Refuses"},
        {"type":"Image","settings":{"alpha":"high"}}]})",
                             "b");
    ASSERT_TRUE(doc) << doc.error();
    LogRecorder log;
    auto node = instantiate(*doc, {nullptr, &registry});
    EXPECT_EQ(log.count("component Refuses on b left out: no good"), 1);
    // A mistyped setting keeps its default and is logged by the mapper.
    ASSERT_NE(node->getComponent<Probe>(), nullptr);
    // The text "high" is no number, yet reading succeeds with the settings' default. The factory
    // therefore ran: without it alpha would be -1.
    EXPECT_EQ(node->getComponent<Probe>()->alpha, 1.0f);
}

TEST(Template, GlobalRegistryIsUsedByDefault) {
    // The global registry is shared with the other tests of the program, so the type name must not
    // be one they use.
    registerComponent("TemplateTestMarker",
                      [](Node& node, const ComponentSpec&, const TemplateContext&) {
                          node.setName("marked");
                          return success();
                      });
    auto doc = parseTemplate(R"({"components":[{"type":"TemplateTestMarker"}]})", "m");
    ASSERT_TRUE(doc);
    // Without a context argument the type is looked up in the global registry, and the new name
    // proves that its factory ran.
    EXPECT_EQ(instantiate(*doc)->name(), "marked");
    EXPECT_TRUE(ComponentRegistry::global().contains("TemplateTestMarker"));
}

TEST(Template, MistakesNameTheirPlace) {
    // Each text goes with a part of the error it must cause. The place is a path of keys and
    // indices from zero: children/1/chidren is the misspelt key in the second child.
    const std::pair<std::string_view, const char*> cases[] = {
        {"[1, 2]", "the document: wants a node object"},
        {"{oops", "not JSON"},
        {std::string_view(), "not JSON"},  // an empty entry: no bytes, a null data()
        {R"({"position": [1]})", "position: wants [x, y]"},
        {R"({"position": [1, "a"]})", "position: wants a number"},
        {R"({"children": [{}, {"chidren": []}]})", "children/1/chidren: unknown key \"chidren\""},
        {R"({"children": [{"active": 1}]})", "children/0/active: wants true or false"},
        {R"({"components": [{"settings": {}}]})", "components/0: has no \"type\""},
        {R"({"components": [{"type": "X", "settings": 3}]})",
         "components/0/settings: wants an object"},
        {R"({"image": "bg"})", "image: wants an object of settings"},
        {R"({"name": 5})", "name: wants a text"},
    };
    for (const auto& [text, expected] : cases) {
        auto doc = parseTemplate(text, "t");
        // Ends the test at the first text that is wrongly accepted, as there would be no error to
        // read.
        ASSERT_FALSE(doc) << text;
        EXPECT_NE(doc.error().find(expected), std::string::npos) << doc.error();
    }
}

}  // namespace
}  // namespace sl
