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

}  // namespace
}  // namespace sl
