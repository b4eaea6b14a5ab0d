/*
 * Checks how a player's stored outfit, hair, jewellery and face choices become pictures and nodes
 * on a character tree. A test builds the tree, stores choices for a book or loads a part by name,
 * then reads the result back from the slot images and from the handler's emotion part. Pictures
 * are swapped inside a slot that stays, while a face is replaced as a whole node. The tag must be
 * on the root before the handler is added, because the dress-up component arrives with the
 * handler. Time passes only when a test runs engine frames, which is how fades and node removal
 * are observed.
 */
#include "characters/CharacterDressUp.h"

#include <gtest/gtest.h>

#include "characters/CharacterComponents.h"
#include "characters/CharacterHandler.h"
#include "characters/NodeTag.h"
#include "characters/support/CharacterFixture.h"
#include "platform/core/Log.h"
#include "platform/template/RenderComponents.h"
#include "platform/tween/TweenManager.h"
#include "story/data/PlayerDataKeys.h"

namespace sl::test {
namespace {

using K = PlayerDataKeys;
using Part = DressUpPartType;

// Writes a face as template JSON with three variants, emotion_0 to emotion_2. The one with
// activeId is switched on with alpha 1, and the others are off with alpha 0, the state a finished
// switch would leave.
std::shared_ptr<const TemplateDocument> faceTemplate(const std::string& name, int activeId) {
    std::string children;
    for (int i = 0; i < 3; ++i) {
        if (i) children += ",";
        children += R"({"name": "emotion_)" + std::to_string(i) + R"(", "active": )" +
                    (i == activeId ? "true" : "false") + R"(, "alphaGroup": {"alpha": )" +
                    (i == activeId ? "1" : "0") + "}}";
    }
    auto doc = parseTemplate(R"({"name": "face", "children": [)" + children + "]}", name);
    EXPECT_TRUE(doc) << doc.error();
    return std::make_shared<const TemplateDocument>(std::move(*doc));
}

class CharacterDressUpTest : public CharacterFixture {
  protected:
    // The component types are registered before any template is turned into nodes, since templates
    // name their components by type.
    CharacterDressUpTest() {
        registerRenderComponents();
        registerCharacterComponents();
        for (const char* name : {"outfit_1", "outfit_2", "outfit_event", "hair_1", "hair_1_back",
                                 "hair_2", "hair_2_back", "necklace_1", "headdress_1", "body_1"})
            resources.dresses[name] = Sprite(solid(0xFFFFFFFF, 4, 4, name));
        // The two faces start on different variants, 1 and 0, so the active emotion after a load
        // shows which template was used. The tree from build() also starts on 0.
        resources.parts["face_a"] = {faceTemplate("face_a", 1), nullptr};
        resources.parts["face_b"] = {faceTemplate("face_b", 0), nullptr};
    }

    FakeCharacterResources resources;
    // The members are initialised in the order they are declared, so root has to stand before
    // group, which is created from it.
    Node& root = scene().createNode("myChar_9");
    Node& group = root.createChild("characterGroup");

    // The player's tree with every slot, the default face (emotion_0..2) between the outfit
    // and the hair, and the necklace and headdress off without a picture.
    CharacterDressUp& build(bool faceOn = true) {
        // Children are drawn in the order they are created, so the order of these calls is the
        // layering from back to front. Tests that compare sibling positions depend on it.
        slot("hairBackLayer", "hair", "hair_1_back");
        slot("bodyMask", "body", "body_1");
        slot("outfitMask", "body", "outfit_1");
        slot("necklace", "necklaceObj", "").node().setActive(false);
        Node& face = group.createChild("face");
        for (int i = 0; i < 3; ++i) variant(face, "emotion_" + std::to_string(i), faceOn && i == 0);
        slot("hairFrontLayout", "hair", "hair_1");
        slot("headdress", "headdressObj", "").node().setActive(false);
        root.addComponent<NodeTag>(std::string(MYCHARACTER_TAG));
        // Adding the handler to a tagged root also adds CharacterDressUp, which the next line
        // dereferences without a check. Without the tag set first there would be nothing to find.
        root.addComponent<CharacterHandler>();
        CharacterDressUp& dressUp = *root.getComponent<CharacterDressUp>();
        // The resources must be set before the first load, as names are looked up there.
        dressUp.setResources(&resources);
        return dressUp;
    }
    // Puts the image one level below its layer, so a fading copy of the old picture can sit beside
    // it in the same layer without disturbing the order of the other layers.
    Image& slot(const std::string& layer, const std::string& name, const std::string& picture) {
        Node& n = group.createChild(layer).createChild(name);
        Image& image = n.addComponent<Image>();
        if (!picture.empty()) image.setSprite(resources.dresses.at(picture));
        return image;
    }
    // An empty result covers both a missing slot and a slot without a picture; tests that care
    // about the difference ask getDressPartImage themselves.
    std::string shown(CharacterDressUp& d, Part part) {
        Image* image = d.getDressPartImage(part);
        if (!image || !image->sprite().texture) return "";
        return image->sprite().texture->name();
    }
    CharacterHandler& handler() { return *root.getComponent<CharacterHandler>(); }
    // Gives -1 both when the part is unknown and when none of its variants is switched on.
    int activeEmotion() {
        const auto* part = handler().AppearanceParts()["emotion"];
        const auto* active = part ? part->ActiveVariant() : nullptr;
        return active ? active->ID : -1;
    }
};

TEST_F(CharacterDressUpTest, StoredChoicesAreReadUnderTheirKeys) {
    auto chosen = [&](Part p) { return CharacterDressUp::GetPlayerChosenID(p, book, chapter); };
    auto face = [&] {
        return CharacterDressUp::GetPlayerChosenID(CustomCharacterPartType::emotion, book, chapter);
    };
    // With nothing stored every part must answer with an empty name, the back hair included,
    // although its name is derived from another choice.
    for (Part p : {Part::Body, Part::SelectedOutfit, Part::Hair, Part::HairBack, Part::HeadDress,
                   Part::Necklace, Part::NormalOutfit, Part::EventOverrideOutfit})
        EXPECT_EQ(chosen(p), "") << "nothing stored: " << static_cast<int>(p);
    EXPECT_EQ(face(), "");

    store(K::CHOOSE_CHAR_OUTFIT_KEY, "outfit_1");
    store(K::CHOOSE_CHAR_HAIR_KEY, "hair_2");
    store(K::CHOOSE_CHAR_HEADDRESS_KEY, "headdress_1");
    store(K::CHOOSE_CHAR_NECKLACE_KEY, "necklace_1");
    store(K::CHOOSE_CHAR_FACE_KEY, "face_a");
    EXPECT_EQ(chosen(Part::SelectedOutfit), "outfit_1");
    // With no event outfit stored, the selected outfit and the normal outfit are the same choice.
    EXPECT_EQ(chosen(Part::NormalOutfit), "outfit_1");
    EXPECT_EQ(chosen(Part::EventOverrideOutfit), "");
    EXPECT_EQ(chosen(Part::Hair), "hair_2");
    // The back hair has no key of its own: its name is the stored hair name plus "_back", so
    // hair_2 gives hair_2_back.
    EXPECT_EQ(chosen(Part::HairBack), "hair_2_back");
    EXPECT_EQ(chosen(Part::HeadDress), "headdress_1");
    EXPECT_EQ(chosen(Part::Necklace), "necklace_1");
    // Nothing was stored for the body, so it stays empty while the other parts are filled.
    EXPECT_EQ(chosen(Part::Body), "");
    EXPECT_EQ(face(), "face_a");

    store(K::CHOOSE_CHAR_EVENT_OUTFIT_KEY, "outfit_event");
    // The event outfit wins for the selected outfit, but the normal choice is still kept
    // underneath and can be read by itself.
    EXPECT_EQ(chosen(Part::SelectedOutfit), "outfit_event");
    EXPECT_EQ(chosen(Part::NormalOutfit), "outfit_1");
    EXPECT_EQ(chosen(Part::EventOverrideOutfit), "outfit_event");
    EXPECT_EQ(CharacterDressUp::GetPlayerChosenID(Part::SelectedOutfit, book + 1, chapter), "")
        << "choices belong to their book";
    EXPECT_EQ(CharacterDressUp::GetPlayerChosenID(Part::SelectedOutfit, book, chapter + 4),
              "outfit_event")
        << "and to every chapter of it";
}

TEST_F(CharacterDressUpTest, EventOutfitOverridesTheNormalOneUntilCleared) {
    CharacterDressUp& d = build();
    store(K::CHOOSE_CHAR_OUTFIT_KEY, "outfit_2");
    store(K::CHOOSE_CHAR_EVENT_OUTFIT_KEY, "outfit_event");
    d.LoadPlayerChosenDress(Part::SelectedOutfit, book, chapter);
    EXPECT_EQ(shown(d, Part::SelectedOutfit), "outfit_event");

    // Clearing the event choice brings back outfit_2, which was stored the whole time. The picture
    // changes when the choice is loaded again, not at the moment of storing.
    store(K::CHOOSE_CHAR_EVENT_OUTFIT_KEY, "");
    d.LoadPlayerChosenDress(Part::SelectedOutfit, book, chapter);
    EXPECT_EQ(shown(d, Part::SelectedOutfit), "outfit_2");
}

TEST_F(CharacterDressUpTest, NoHairStoredKeepsBothHairPictures) {
    CharacterDressUp& d = build();
    LogRecorder log;
    d.LoadPlayerChosenDress(Part::Hair, book, chapter);
    d.LoadPlayerChosenDress(Part::HairBack, book, chapter);
    EXPECT_EQ(shown(d, Part::Hair), "hair_1");
    EXPECT_EQ(shown(d, Part::HairBack), "hair_1_back");
    EXPECT_TRUE(d.getDressPartImage(Part::HairBack)->node().activeSelf());
    // A back-hair name built from an empty hair choice would be just "_back", and looking that up
    // would log a missing dress. An empty choice must therefore stay empty and leave the picture
    // alone.
    EXPECT_EQ(log.count("Dress not found!"), 0);

    store(K::CHOOSE_CHAR_HAIR_KEY, "hair_2");
    d.LoadPlayerChosenDress(Part::Hair, book, chapter);
    d.LoadPlayerChosenDress(Part::HairBack, book, chapter);
    EXPECT_EQ(shown(d, Part::Hair), "hair_2");
    EXPECT_EQ(shown(d, Part::HairBack), "hair_2_back");
}

TEST_F(CharacterDressUpTest, NewPictureShowsAtOnceUnderAFadingCopyOfTheOld) {
    CharacterDressUp& d = build();
    Node& outfitLayer = *group.find("outfitMask");
    d.LoadDress(Part::SelectedOutfit, "outfit_2");
    EXPECT_EQ(shown(d, Part::SelectedOutfit), "outfit_2");
    // The slot's own image already shows the new picture at full strength; the second child is a
    // copy that carries the old one.
    ASSERT_EQ(outfitLayer.childCount(), 2u);
    Node& copy = *outfitLayer.child(1);
    // One place after the slot means drawn over it, so the new picture appears as the old one
    // fades away.
    EXPECT_EQ(copy.siblingIndex(),
              d.getDressPartImage(Part::SelectedOutfit)->node().siblingIndex() + 1);
    EXPECT_EQ(copy.getComponent<Image>()->sprite().texture->name(), "outfit_1");

    // Halfway through the fade the alpha should be near 0.5. The wide limits leave room for the
    // easing curve and for one frame more or less.
    engine.runFrames(framesPerFade / 2);
    EXPECT_GT(copy.getComponent<Image>()->alpha(), 0.2f);
    EXPECT_LT(copy.getComponent<Image>()->alpha(), 0.8f);
    // The extra frame gives the finished fade time to remove the copy's node.
    engine.runFrames(framesPerFade / 2 + 1);
    EXPECT_EQ(outfitLayer.childCount(), 1u) << "the copy is gone after the fade";
}

TEST_F(CharacterDressUpTest, SamePictureAgainMakesNoCopyAndNoFade) {
    CharacterDressUp& d = build();
    // Loading by name and loading by sprite must both notice that the picture is already shown.
    // Without that check every reload of a scene would flicker.
    d.LoadDress(Part::SelectedOutfit, "outfit_1");
    d.LoadDress(Part::SelectedOutfit, resources.dresses.at("outfit_1"));
    EXPECT_EQ(group.find("outfitMask")->childCount(), 1u);
    EXPECT_EQ(engine.service<TweenManager>().activeCount(), 0u);
}

TEST_F(CharacterDressUpTest, MissingNamesAreLoggedAndChangeNothing) {
    CharacterDressUp& d = build();
    LogRecorder log;
    d.LoadDress(Part::Hair, "hair_9");
    d.LoadCharacterPart(CustomCharacterPartType::emotion, "face_9");
    d.LoadDress(Part::Hair, "");
    d.LoadCharacterPart(CustomCharacterPartType::emotion, "");
    EXPECT_EQ(log.count("Dress not found! DressName : hair_9"), 1);
    EXPECT_EQ(log.count("part not found! partName : face_9"), 1);
    // The total is checked besides the two messages, so an additional line for the empty names
    // would fail the test.
    EXPECT_EQ(log.entries().size(), 2u) << "empty names are skipped silently";
    EXPECT_EQ(shown(d, Part::Hair), "hair_1");
    EXPECT_EQ(handler().AppearanceParts()["emotion"]->PartVariantList.size(), 3u);
}

TEST_F(CharacterDressUpTest, SlotsSwitchOnForAPictureAndOffWhenUndressed) {
    CharacterDressUp& d = build();
    Image& necklace = *d.getDressPartImage(Part::Necklace);
    d.LoadDress(Part::Necklace, "necklace_1");
    EXPECT_TRUE(necklace.node().activeSelf());
    // The slot starts without a picture, so there is nothing to fade out and the layer keeps its
    // single child.
    EXPECT_EQ(group.find("necklace")->childCount(), 1u) << "no old picture, no copy";

    d.UnDress(Part::Necklace);
    EXPECT_FALSE(necklace.node().activeSelf());
    // Undressing also drops the sprite, so a later load does not find an old picture to fade.
    EXPECT_FALSE(necklace.sprite().valid());
    d.LoadDress(Part::HeadDress, Sprite{});  // no picture: undress
    EXPECT_FALSE(d.getDressPartImage(Part::HeadDress)->sprite().valid());

    // The normal and event outfits are stored choices, not places on the body. The selected outfit
    // has the one outfit slot, which is why the load below must not change it.
    EXPECT_EQ(d.getDressPartImage(Part::NormalOutfit), nullptr);
    EXPECT_EQ(d.getDressPartImage(Part::EventOverrideOutfit), nullptr);
    d.LoadDress(Part::NormalOutfit, "outfit_2");  // no slot: nothing
    EXPECT_EQ(shown(d, Part::SelectedOutfit), "outfit_1");
}

TEST_F(CharacterDressUpTest, SlotDestroyedFromOutsideIsForgotten) {
    CharacterDressUp& d = build();
    group.find("hairFrontLayout")->destroy();
    // The destroyed layer leaves the tree when a frame runs, so the slot is looked up after that.
    engine.runFrame();
    EXPECT_EQ(d.getDressPartImage(Part::Hair), nullptr);
    // Both calls must accept the missing slot and do nothing; a kept pointer to the image would be
    // used after its node is gone.
    d.LoadDress(Part::Hair, "hair_2");
    d.UnDress(Part::Hair);
}

TEST_F(CharacterDressUpTest, NewFaceReplacesTheWholePartAndTakesItsPlace) {
    CharacterDressUp& d = build();
    handler().ChangeEmotion(2);  // lost with the old face
    Node* oldFace = group.find("face");
    // The position is noted before the load, because the new face must take exactly this place
    // between the outfit and the hair.
    const int faceIndex = oldFace->siblingIndex();
    store(K::CHOOSE_CHAR_FACE_KEY, "face_a");
    d.LoadPlayerChosenCharacterPart(CustomCharacterPartType::emotion, book, chapter);

    // The old node is switched off and marked destroyed at once, yet it stays in memory until a
    // frame runs. That is why the pointer may still be read here but not after the runFrame below.
    EXPECT_FALSE(oldFace->activeSelf());
    EXPECT_TRUE(oldFace->isDestroyed());
    Node& newFace = *group.child(static_cast<std::size_t>(faceIndex));
    EXPECT_EQ(newFace.name(), "face");
    EXPECT_NE(&newFace, oldFace);
    EXPECT_EQ(activeEmotion(), 1) << "the variant switched on in the template";
    const auto& variants = handler().AppearanceParts()["emotion"]->PartVariantList;
    ASSERT_EQ(variants.size(), 3u);
    // The variant list must point into the new face alone. An entry left from the old one would be
    // a dangling node after the next frame.
    for (const auto& v : variants) EXPECT_TRUE(newFace.isAncestorOf(*v.PartTransform));

    engine.runFrame();
    handler().ChangeEmotion(2);
    // A switch is two fades one after the other, the new variant in and then the previous one out,
    // with two frames to spare.
    engine.runFrames(2 * framesPerFade + 2);
    EXPECT_TRUE(newFace.find("emotion_2")->activeSelf());
    EXPECT_FALSE(newFace.find("emotion_1")->activeSelf());
    EXPECT_EQ(group.find("face"), &newFace) << "the old face is gone from the tree";
}

TEST_F(CharacterDressUpTest, SameFaceTwiceDoesNothingTheSecondTime) {
    CharacterDressUp& d = build();
    d.LoadCharacterPart(CustomCharacterPartType::emotion, "face_a");
    engine.runFrame();
    Node* face = group.find("face");
    const std::size_t layers = group.childCount();
    // Variant 0 differs from face_a's own starting variant, 1, so a needless reload would show up
    // as a jump back to 1.
    handler().ChangeEmotion(0);
    d.LoadCharacterPart(CustomCharacterPartType::emotion, "face_a");
    EXPECT_EQ(group.find("face"), face);
    EXPECT_EQ(group.childCount(), layers);
    EXPECT_EQ(activeEmotion(), 0) << "the expression is kept";

    d.LoadCharacterPart(CustomCharacterPartType::emotion, "face_b");
    EXPECT_NE(group.find("face"), face);
    // The record of what is loaded must follow the change, since it is what a repeated load is
    // compared with.
    EXPECT_EQ(d.loadedCharacterPart().at(CustomCharacterPartType::emotion).document,
              resources.parts.at("face_b").document);
}

// Settled: with no variant switched on, the container is found from any variant's node.
TEST_F(CharacterDressUpTest, FaceReplacementFindsTheContainerWithNoActiveVariant) {
    CharacterDressUp& d = build(/*faceOn=*/false);
    Node* oldFace = group.find("face");
    const int faceIndex = oldFace->siblingIndex();
    // Makes sure the tree really starts with no variant on; otherwise the test would repeat the
    // ordinary replacement.
    ASSERT_EQ(activeEmotion(), -1);
    d.LoadCharacterPart(CustomCharacterPartType::emotion, "face_b");
    EXPECT_TRUE(oldFace->isDestroyed());
    EXPECT_EQ(group.child(static_cast<std::size_t>(faceIndex))->name(), "face");
    EXPECT_NE(group.child(static_cast<std::size_t>(faceIndex)), oldFace);
    EXPECT_EQ(activeEmotion(), 0);
    EXPECT_EQ(handler().AppearanceParts()["emotion"]->PartVariantList.size(), 3u);
}

// Here the bare root is used without build(), so there are no variants and no old face whose place
// could be taken.
TEST_F(CharacterDressUpTest, PartWithNoVariantsGetsTheFaceOnTop) {
    root.addComponent<NodeTag>(std::string(MYCHARACTER_TAG));
    root.addComponent<CharacterHandler>();
    CharacterDressUp& d = *root.getComponent<CharacterDressUp>();
    d.setResources(&resources);
    d.LoadCharacterPart(CustomCharacterPartType::emotion, "face_a");
    // characterGroup is the root's first child, so the new face is added directly below the root
    // as the last child and drawn over everything else.
    ASSERT_EQ(root.childCount(), 2u);
    EXPECT_EQ(root.child(1)->name(), "face");
    EXPECT_EQ(activeEmotion(), 1);
}

}  // namespace
}  // namespace sl::test
