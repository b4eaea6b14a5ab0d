#include "content/RowPictures.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace sl {
namespace {

ActionList linked(int desID, int next, std::vector<int> choices = {}) {
    ActionList r;
    r.des_id = desID;
    r.next_des_id = next;
    for (int target : choices) {
        TextChoice c;
        c.choice_next_desc_id = target;
        r.action.dialog[0].text_choice.push_back(c);
    }
    return r;
}

class RowPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // 1 → 2 (or, by a choice, 4); 2 → 3 → 1; 4 → 5; 5 → a row nobody has.
        MasterData m;
        m.actionList = {linked(1, 2, {4}), linked(2, 3), linked(3, 1), linked(4, 5), linked(5, 99)};
        script = ChapterScript(std::move(m));
        for (int i = 0; i < 5; ++i) {
            const std::uint32_t pixel = 0xff;
            pictures.push_back(engine.service<Renderer>().createTexture(1, 1, {&pixel, 1}));
        }
        // Each row shows its own picture; row 2 (index 1) shows row 1's again.
        for (std::size_t i = 0; i < 5; ++i) rows.setRow(i, {pictures[i]});
        rows.setRow(1, {pictures[0], pictures[1]});
    }
    std::vector<int> aheadOf(int index, int count) {
        std::vector<int> out;
        for (const TextureRef& t : rows.ahead(script, index, count))
            out.push_back(static_cast<int>(std::find(pictures.begin(), pictures.end(), t) -
                                           pictures.begin()));
        return out;
    }

    Engine engine{Clock::fixedStep()};
    ChapterScript script;
    std::vector<TextureRef> pictures;
    RowPictures rows;
};

TEST_F(RowPicturesTest, NearestRowsFirstAlongDefaultLinksAndChoicesEachPictureOnce) {
    struct Case {
        int index, rows;
        std::vector<int> expected;  // picture numbers
    };
    const Case cases[] = {
        {0, 1, {0}},
        {0, 3, {0, 1, 3}},        // the default link and the choice, both one step away
        {0, 8, {0, 1, 3, 2, 4}},  // the loop back to row 1 is not followed twice
        {3, 8, {3, 4}},           // a link to no row ends the walk
        {7, 8, {}},               // no such row
    };
    for (const Case& c : cases)
        EXPECT_EQ(aheadOf(c.index, c.rows), c.expected) << "from " << c.index << ", " << c.rows;
}

// A long chapter's rows mostly show what rows before them showed: they share the list, so
// what is held per row does not grow with the pictures a row shows.
TEST_F(RowPicturesTest, RowsShowingTheSamePicturesShareOneList) {
    RowPictures many;
    for (std::size_t i = 0; i < 3000; ++i)
        many.setRow(i, i % 3 == 2 ? std::vector<TextureRef>{}
                                  : std::vector<TextureRef>{pictures[i % 3], pictures[4]});
    EXPECT_EQ(many.distinctLists(), 2u);
    EXPECT_EQ(many.of(2997), (std::vector<TextureRef>{pictures[0], pictures[4]}));
    EXPECT_EQ(many.of(1000), (std::vector<TextureRef>{pictures[1], pictures[4]}));
    EXPECT_TRUE(many.of(2).empty());
    EXPECT_TRUE(many.of(5000).empty());
    // The order is part of the list (nearest need first).
    many.setRow(7, {pictures[4], pictures[1]});
    EXPECT_EQ(many.distinctLists(), 3u);
    EXPECT_EQ(many.of(7), (std::vector<TextureRef>{pictures[4], pictures[1]}));
    EXPECT_EQ(many.of(1), (std::vector<TextureRef>{pictures[1], pictures[4]}));
}

}  // namespace
}  // namespace sl
