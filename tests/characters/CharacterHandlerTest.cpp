/*
 * Checks how a character's numbered child nodes are grouped into parts and how one variant of a
 * part gives way to another. Tests first create nodes named like emotion_2, then ask for the
 * handler, switch by part and ID, and run frames to step the fades. The active variant changes at
 * the moment of the call, while the pictures follow over two fades: the target in, then the
 * previous one out. Many cases aim at what can disturb that sequence, such as a second switch, a
 * node without an alpha group or a node destroyed halfway.
 */
#include "characters/CharacterHandler.h"

#include <gtest/gtest.h>

#include "characters/CharacterComponents.h"
#include "characters/CharacterDressUp.h"
#include "characters/NodeTag.h"
#include "characters/support/CharacterFixture.h"
#include "platform/template/Instantiate.h"
#include "platform/tween/TweenManager.h"

namespace sl::test {
namespace {

using Handler = CharacterHandler;

// The tree has no handler at first, so each test can arrange tags, variants and active states
// before handler() adds one.
class CharacterHandlerTest : public CharacterFixture {
  protected:
    Node& root = scene().createNode("char_9");
    Node& group = root.createChild("characterGroup");
    Node& face = group.createChild("face");

    // emotion_0 on, emotion_1..count-1 off, all with alpha groups unless listed.
    void emotions(int count, std::vector<int> withoutGroup = {}) {
        for (int i = 0; i < count; ++i) {
            bool grouped =
                std::find(withoutGroup.begin(), withoutGroup.end(), i) == withoutGroup.end();
            variant(face, "emotion_" + std::to_string(i), i == 0, grouped);
        }
    }
    // Adds the handler on the first call and returns the same one later. Nodes and tags a test
    // relies on should be in place before that first call.
    Handler& handler() {
        if (auto* h = root.getComponent<Handler>()) return *h;
        return root.addComponent<Handler>();
    }
    Node& emotion(int i) { return *face.find("emotion_" + std::to_string(i)); }
    int activeEmotion() {
        const Handler::Part* part = handler().AppearanceParts()["emotion"];
        const Handler::PartVariant* active = part ? part->ActiveVariant() : nullptr;
        return active ? active->ID : -1;
    }
    // Lists the IDs in the order the nodes were found, and gives an empty list for an unknown
    // part.
    std::vector<int> ids(std::string_view part) {
        std::vector<int> out;
        if (const Handler::Part* p = handler().AppearanceParts()[part])
            for (const auto& v : p->PartVariantList) out.push_back(v.ID);
        return out;
    }
    TweenManager& tweens() { return engine.service<TweenManager>(); }
};

TEST_F(CharacterHandlerTest, FindsPartsByNameEndingAnywhereBelowTheRoot) {
    variant(face, "emotion_0", true);
    variant(face, "emotion_7", false);
    // The ending is read as a number, so emotion_07 and emotion_7 share ID 7 and both stay in the
    // list.
    variant(face, "emotion_07", false);
    variant(face, "emotion_100", false);
    variant(root, "char_bg_2", false);
    variant(face.createChild("glasses"), "extraface_1", false);
    variant(*face.find("emotion_0"), "blush_1", true);  // below a variant: still searched
    variant(group, "mood_1", true);
    variant(group, "mood_2", true);  // the last node found switched on wins

    const Handler::PartList& parts = handler().AppearanceParts();
    EXPECT_EQ(ids("emotion"), (std::vector<int>{0, 7, 7}));
    EXPECT_EQ(ids("char_bg"), (std::vector<int>{2}));
    EXPECT_EQ(ids("extraface"), (std::vector<int>{1}));
    EXPECT_EQ(ids("blush"), (std::vector<int>{1}));
    // emotion_100 must be read as emotion with ID 100 or not at all, but not as a part called
    // emotion_10 with the last digit as its ID.
    EXPECT_EQ(parts["emotion_10"], nullptr);
    EXPECT_EQ(activeEmotion(), 0);
    EXPECT_EQ(parts["char_bg"]->ActiveVariant(), nullptr);
    EXPECT_EQ(parts["mood"]->ActiveVariant()->PartTransform, group.find("mood_2"));
}

TEST_F(CharacterHandlerTest, SwitchFadesTheTargetInOnTopThenThePreviousOut) {
    emotions(3);
    handler().ChangeEmotion(2);
    EXPECT_EQ(activeEmotion(), 2) << "the active variant changes at once";
    EXPECT_TRUE(on(emotion(2)));
    // The target is on but still fully transparent in the frame of the call; its fade has not
    // moved yet.
    EXPECT_FLOAT_EQ(alphaOf(emotion(2)), 0);
    EXPECT_EQ(emotion(2).siblingIndex(), 2) << "drawn on top";

    engine.runFrames(framesPerFade / 2);
    EXPECT_GT(alphaOf(emotion(2)), 0.2f);
    EXPECT_LT(alphaOf(emotion(2)), 0.8f);
    EXPECT_FLOAT_EQ(alphaOf(emotion(0)), 1) << "the previous face stays until the new one is in";

    // The first fade is complete here, and the previous face is still on, because its own fade
    // starts after the new one is fully shown. Fading both together would let the background shine
    // through.
    engine.runFrames(framesPerFade / 2);
    EXPECT_FLOAT_EQ(alphaOf(emotion(2)), 1);
    EXPECT_TRUE(on(emotion(0)));

    // One more fade, plus a frame in which the faded variant is switched off.
    engine.runFrames(framesPerFade + 1);
    EXPECT_FALSE(on(emotion(0)));
    EXPECT_FLOAT_EQ(alphaOf(emotion(0)), 0);
    EXPECT_FALSE(on(emotion(1)));
    EXPECT_TRUE(on(emotion(2)));
}

TEST_F(CharacterHandlerTest, SwitchToTheActiveIdDoesNothingEvenWhenAnotherNodeHasIt) {
    variant(face, "emotion_7", true);
    variant(face, "emotion_07", false);
    // Switching compares IDs, not nodes. With 7 already active the second node with that ID must
    // not be chosen, and no fade may start.
    handler().ChangeEmotion(7);
    EXPECT_EQ(tweens().activeCount(), 0u);
    EXPECT_FALSE(on(*face.find("emotion_07")));
    EXPECT_EQ(handler().AppearanceParts()["emotion"]->ActiveVariant()->PartTransform,
              face.find("emotion_7"));
}

TEST_F(CharacterHandlerTest, UnknownPartOrIdDoesNothing) {
    emotions(2);
    handler().ChangeAppearanceVariant("hat", 1);
    handler().ChangeEmotion(42);
    // The helper names a part this tree does not have, so it must end as quietly as the unknown
    // name above.
    handler().ChangeExtraface(0);
    EXPECT_EQ(tweens().activeCount(), 0u);
    EXPECT_EQ(activeEmotion(), 0);
    EXPECT_TRUE(on(emotion(0)));
}

// Settled: activation of a node without an alpha group switches it on.
TEST_F(CharacterHandlerTest, TargetWithoutAlphaGroupIsSwitchedOnAtOnce) {
    variant(root, "char_bg_0", true);
    // Without an alpha group there is nothing to fade in, so the node has to be switched on
    // directly or it would stay hidden.
    variant(root, "char_bg_1", false, /*withGroup=*/false);
    handler().ChangeBackGroundImage(1);
    EXPECT_TRUE(on(*root.find("char_bg_1")));
    engine.runFrames(framesPerFade + 2);
    EXPECT_FALSE(on(*root.find("char_bg_0")));
    EXPECT_TRUE(on(*root.find("char_bg_1")));
}

// Settled: a part with nothing active still shows the target (nothing to fade out).
TEST_F(CharacterHandlerTest, PartWithNoActiveVariantShowsTheTarget) {
    variant(root, "char_bg_1", false);
    variant(root, "char_bg_2", false);
    handler().ChangeBackGroundImage(2);
    // Time for both fades is allowed although there is no previous variant, so a wrongly started
    // fade-out of the target would be caught.
    engine.runFrames(2 * framesPerFade + 2);
    EXPECT_TRUE(on(*root.find("char_bg_2")));
    EXPECT_FLOAT_EQ(alphaOf(*root.find("char_bg_2")), 1);
    EXPECT_FALSE(on(*root.find("char_bg_1")));
}

TEST_F(CharacterHandlerTest, SwitchWorksBeforeTheCharacterFirstWakes) {
    root.setActive(false);  // as the chapter resources keep their characters
    emotions(2);
    Handler& h = root.addComponent<Handler>();
    // The switch comes while the root is inactive, so the parts must be found on demand and not
    // just when the component wakes.
    h.ChangeEmotion(1);
    root.setActive(true);
    engine.runFrames(2 * framesPerFade + 2);
    EXPECT_TRUE(on(emotion(1)));
    EXPECT_FALSE(on(emotion(0)));
    EXPECT_EQ(ids("emotion"), (std::vector<int>{0, 1})) << "waking registers nothing twice";
}

// One switch, followed by the number of frames to run before the next; 0 puts the next switch in
// the same frame.
struct SwitchStep {
    int id;
    int framesAfter;
};
struct QuickSwitchCase {
    const char* what;
    std::vector<SwitchStep> steps;
    int endsOn;
};

class QuickSwitches : public CharacterHandlerTest,
                      public testing::WithParamInterface<QuickSwitchCase> {};

TEST_P(QuickSwitches, EveryPreviousVariantEndsSwitchedOff) {
    SCOPED_TRACE(GetParam().what);
    // Variant 3 has no alpha group, so it is switched on and off without a fade and can interrupt,
    // or be interrupted by, variants that do fade.
    emotions(4, /*withoutGroup=*/{3});
    for (const SwitchStep& s : GetParam().steps) {
        handler().ChangeEmotion(s.id);
        engine.runFrames(s.framesAfter);
    }
    // Long enough for the longest chain of waiting fades to finish, so what is checked is the
    // resting state.
    engine.runFrames(4 * framesPerFade);
    const int expected = GetParam().endsOn;
    EXPECT_EQ(activeEmotion(), expected);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(on(emotion(i)), i == expected) << "emotion_" << i;
        if (i == expected) {
            EXPECT_FLOAT_EQ(alphaOf(emotion(i)), 1);
        }
    }
}

// The frame counts choose the moment of the next switch: 2 falls within the fade-in, and 14 is
// meant to fall after it, while the previous variant fades out. They depend on framesPerFade, so
// they need another look if that changes.
INSTANTIATE_TEST_SUITE_P(
    Sequences, QuickSwitches,
    testing::Values(
        QuickSwitchCase{"second while the first fades in", {{1, 2}, {2, 0}}, 2},
        QuickSwitchCase{"back to the first while it is still shown", {{1, 2}, {0, 0}}, 0},
        QuickSwitchCase{"back while the first fades out", {{1, 14}, {0, 0}}, 0},
        QuickSwitchCase{"to a variant without a group while one fades in", {{1, 2}, {3, 0}}, 3},
        QuickSwitchCase{"three in one frame", {{1, 0}, {2, 0}, {1, 0}}, 1},
        QuickSwitchCase{"away from a groupless variant", {{3, 1}, {2, 0}}, 2}),
    [](const testing::TestParamInfo<QuickSwitchCase>& p) {
        // Test names may hold letters and digits but no spaces, so the index is used here and the
        // readable description goes into the trace.
        return "case" + std::to_string(p.index);
    });

TEST_F(CharacterHandlerTest, VariantDestroyedFromOutsideIsDropped) {
    emotions(3);
    handler().ChangeEmotion(1);
    engine.runFrames(3);
    // The switch to 1 still holds variant 0 as the one to fade out next, so it must notice that
    // the node is gone before touching it.
    emotion(0).destroy();  // the previous variant, while the switch still has to fade it out
    emotion(2).destroy();
    engine.runFrames(3 * framesPerFade);
    EXPECT_EQ(ids("emotion"), (std::vector<int>{1}));
    // ID 2 was destroyed as well, so it now counts as unknown and the active variant stays.
    handler().ChangeEmotion(2);
    EXPECT_EQ(activeEmotion(), 1);
    EXPECT_TRUE(on(emotion(1)));
}

TEST_F(CharacterHandlerTest, RootTaggedAsThePlayersCharacterGetsDressUp) {
    // The tag goes on before handler() creates the component, because it is looked at when the
    // handler is added.
    root.addComponent<NodeTag>(std::string(MYCHARACTER_TAG));
    handler();
    EXPECT_NE(root.getComponent<CharacterDressUp>(), nullptr);

    Node& other = scene().createNode("char_2");
    other.addComponent<Handler>();
    EXPECT_EQ(other.getComponent<CharacterDressUp>(), nullptr);
}

TEST_F(CharacterHandlerTest, TemplatesCarryTheComponentsByTypeName) {
    // A registry of its own keeps the test independent of what other tests have registered.
    ComponentRegistry registry;
    registerCharacterComponents(registry);
    // NodeTag is listed before CharacterHandler for the same reason as in code: the handler needs
    // to find the tag when it arrives.
    auto doc = parseTemplate(R"({"name": "myChar_5",
        "components": [{"type": "NodeTag", "settings": {"tag": "myCharacter"}},
                       {"type": "CharacterHandler"}],
        "children": [{"name": "face", "children": [{"name": "emotion_0"}, {"name": "emotion_1", "active": false}]}]})",
                             "myChar_5");
    ASSERT_TRUE(doc) << doc.error();
    Node& made = scene().root().addChild(instantiate(*doc, {nullptr, &registry}));
    auto* h = made.getComponent<Handler>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->AppearanceParts()["emotion"]->PartVariantList.size(), 2u);
    EXPECT_TRUE(NodeTag::hasTag(made, MYCHARACTER_TAG));
    EXPECT_NE(made.getComponent<CharacterDressUp>(), nullptr);
    EXPECT_TRUE(registry.contains("CharacterDressUp"));
}

}  // namespace
}  // namespace sl::test
