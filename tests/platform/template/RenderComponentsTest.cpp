/*
 * Builds nodes from template text with the real image and alpha group components and checks what
 * arrives on them. Text goes through parseTemplate and instantiate, which takes the picture source
 * and the component registry as its context. The source counts its reads, and that count shows
 * when a texture is shared, dropped or loaded again.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/package/TestFiles.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Image.h"
#include "platform/template/Instantiate.h"
#include "platform/template/PictureCache.h"
#include "platform/template/PictureFixtures.h"
#include "platform/template/RenderComponents.h"

namespace sl {
namespace {

using test::MemorySource;

// The registry is the fixture's own and is filled in SetUp, so these tests do not depend on the
// global one.
class RenderComponentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        source.pictures["btn"] = test::tinyPng();
        source.pictures["other"] = test::tinyPng();
        // Bytes that can be read but are no picture, unlike a name the source does not have at
        // all.
        source.pictures["broken"] = test::bytesOf("not a picture");
        registerRenderComponents(registry);
    }
    Engine engine{Clock::fixedStep()};
    MemorySource source;
    ComponentRegistry registry;
};

TEST_F(RenderComponentsTest, ImageAndAlphaGroupComeFromSettings) {
    auto doc = parseTemplate(R"({"name": "choice", "size": [300, 120],
        "image": {"sprite": "btn", "color": [1, 0.5, 0, 0.8], "type": "sliced", "border": [4, 4, 4, 4],
                  "flipX": true, "raycastTarget": false},
        "alphaGroup": {"alpha": 0.25, "interactable": false}})",
                             "choice");
    ASSERT_TRUE(doc) << doc.error();
    auto node = instantiate(*doc, {&source, &registry});
    Image* image = node->getComponent<Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->sprite().valid());
    EXPECT_EQ(image->sprite().texture->width(), 2);
    EXPECT_EQ(image->sprite().border.left, 4);
    EXPECT_EQ(image->color(), (Color{1, 0.5f, 0, 0.8f}));
    EXPECT_EQ(image->type(), ImageType::sliced);
    EXPECT_TRUE(image->flipX());
    EXPECT_FALSE(image->raycastTarget());
    AlphaGroup* group = node->getComponent<AlphaGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0.25f);
    EXPECT_FALSE(group->interactable());
}

TEST_F(RenderComponentsTest, InstancesShareOneTextureWhileItIsUsed) {
    auto doc = parseTemplate(R"({"image": {"sprite": "btn"}})", "b");
    ASSERT_TRUE(doc);
    auto a = instantiate(*doc, {&source, &registry});
    auto b = instantiate(*doc, {&source, &registry});
    // Equal references, not just equal pictures: both images hold the same texture, and the source
    // was read once for the two.
    EXPECT_EQ(a->getComponent<Image>()->sprite().texture,
              b->getComponent<Image>()->sprite().texture);
    EXPECT_EQ(source.reads, 1);
    // Both instances must go before the next one is made. The cache does not keep an unused
    // texture alive, so the read count rises to 2.
    a.reset();
    b.reset();  // nobody holds the texture now: the next instance reads it again
    auto c = instantiate(*doc, {&source, &registry});
    EXPECT_EQ(source.reads, 2);
}

TEST_F(RenderComponentsTest, MissingPicturesDrawEmptyWithOneLogLine) {
    LogRecorder log;
    auto doc = parseTemplate(
        R"({"children": [{"image": {"sprite": "nowhere"}}, {"image": {"sprite": "broken"}}]})",
        "m");
    ASSERT_TRUE(doc);
    auto node = instantiate(*doc, {&source, &registry});
    // The Image component is still there in both failures; only its sprite is invalid, so the rest
    // of the tree is built as usual.
    EXPECT_FALSE(node->child(0)->getComponent<Image>()->sprite().valid());
    EXPECT_FALSE(node->child(1)->getComponent<Image>()->sprite().valid());
    EXPECT_EQ(log.count("\"nowhere\""), 1);
    EXPECT_EQ(log.count("\"broken\""), 1);
}

TEST_F(RenderComponentsTest, PreloadDecodesEachNameOnce) {
    PictureCache& cache = engine.service<PictureCache>();
    // The answer has one entry for each name asked for, in the same order, with an empty reference
    // where loading failed.
    std::vector<TextureRef> got = cache.preload(source, {"btn", "other", "btn", "missing"});
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(got[0]);
    EXPECT_TRUE(got[1]);
    EXPECT_EQ(got[0], got[2]);
    EXPECT_FALSE(got[3]);
    // One read each for btn, other and missing; the second btn is answered from the first. The
    // failed name counts too, because the source counts before it looks.
    EXPECT_EQ(source.reads, 3);
    EXPECT_EQ(cache.find(source, "other"), got[1]);
    // The references in got keep the textures alive, so asking again costs no read.
    EXPECT_EQ(cache.texture(source, "btn"), got[0]);
    EXPECT_EQ(source.reads, 3);
}

}  // namespace
}  // namespace sl
