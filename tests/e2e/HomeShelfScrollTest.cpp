// A catalogue longer than the screen against a real storyloom-server: the shelf scrolls up and
// down and each row of covers sideways, never past its ends, so every book can be reached; a
// finger lifted after a drag opens nothing. Screenshots before and after scrolling go to the
// build folder's screenshots/.
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "screens/utility/ScrollList.h"
#include "support/GameServerProcess.h"
#include "support/HomeScreen.h"
#include "support/LongCatalogue.h"
#include "support/NodeRects.h"
#include "support/TempFolder.h"

namespace sl {
namespace {

using testing::GameUnderTest;

constexpr const char* shelfView = "MainScene/MainCanvas/BookShelfView";
constexpr const char* shelfContent = "MainScene/MainCanvas/BookShelfView/BookShelf/content";
constexpr Vec2 screen{540, 960};

class HomeShelfScroll : public ::testing::Test {
  protected:
    // A finger pressed, moved in small steps a frame apart, and lifted.
    static void drag(GameUnderTest& game, Vec2 from, Vec2 to) {
        Input& input = game.engine.service<Input>();
        input.press(from);
        game.engine.runFrames(1);
        constexpr int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            input.move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            game.engine.runFrames(1);
        }
        input.release(to);
        game.engine.runFrames(2);
    }

    // Where the node is drawn, in screen pixels.
    static RectF onScreen(const Node& node) {
        const RectF box = testing::worldBox(node, Drawable::nodeRect(node));
        const float scale = screen.x / 1080;
        return {screen.x / 2 + box.x * scale, screen.y / 2 - (box.y + box.h) * scale, box.w * scale, box.h * scale};
    }
    static bool whollyOnScreen(const Node& node) {
        const RectF r = onScreen(node);
        return r.x >= 0 && r.y >= 0 && r.x + r.w <= screen.x && r.y + r.h <= screen.y;
    }
    static Vec2 middle(RectF r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    static Node* lastRow(GameUnderTest& game) {
        Node* content = game.engine.scenes().find(shelfContent);
        return content ? content->child(content->childCount() - 1) : nullptr;
    }

    // Plays into chapter 1 and leaves it for home; the shelf's list, or null.
    static ScrollList* reachShelf(GameUnderTest& game) {
        game.start();
        if (!game.reachesStory() || !testing::leaveChapterForHome(game)) return nullptr;
        Node* view = game.engine.scenes().find(shelfView);
        return view ? view->getComponent<ScrollList>() : nullptr;
    }

    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    testing::TempFolder folder{"storyloom-e2e-shelf-scroll"};
};

TEST_F(HomeShelfScroll, EveryBookOfALongCatalogueCanBeReachedAndOpened) {
    testing::lengthenCatalogue(server);
    GameUnderTest game(server.address(), folder.path());
    ScrollList* shelf = reachShelf(game);
    ASSERT_NE(shelf, nullptr);
    Node* row = lastRow(game);
    ASSERT_NE(row, nullptr);
    Node* books = row->find("books");
    ASSERT_EQ(books->childCount(), 6u);
    Node& farBook = *books->child(5);
    EXPECT_FALSE(whollyOnScreen(farBook)) << "the catalogue is longer than the screen";
    game.shot("home-shelf-long-unscrolled");

    // Up: a drag that starts on a cover scrolls, and lifting the finger opens nothing.
    const Vec2 onCover = middle(onScreen(*testing::shelfBook(game, 1)));
    drag(game, onCover, {onCover.x, onCover.y - 300});
    EXPECT_GT(shelf->offset(), 0);
    EXPECT_FALSE(testing::chapterDialog(game)->isOpen()) << "a drag is no tap";
    drag(game, {270, 800}, {270, 100});
    drag(game, {270, 800}, {270, 100});
    EXPECT_FLOAT_EQ(shelf->offset(), shelf->maxOffset()) << "held at the end";
    const RectF rowOnScreen = onScreen(*row);
    EXPECT_LE(rowOnScreen.y + rowOnScreen.h, screen.y) << "the last row is wholly above the bottom";

    // Sideways along the last row, a little further than there is.
    auto* covers = row->getComponent<ScrollList>();
    ASSERT_NE(covers, nullptr);
    const Vec2 onRow = middle(rowOnScreen);
    const float shelfOffset = shelf->offset();
    for (int i = 0; i < 3; ++i) drag(game, {onRow.x + 200, onRow.y}, {onRow.x - 200, onRow.y});
    EXPECT_FLOAT_EQ(covers->offset(), covers->maxOffset());
    EXPECT_FLOAT_EQ(shelf->offset(), shelfOffset) << "a sideways drag leaves the shelf where it is";
    EXPECT_TRUE(whollyOnScreen(farBook)) << "the far cover is reached";
    EXPECT_FALSE(testing::chapterDialog(game)->isOpen());
    game.shot("home-shelf-long-scrolled");

    // A plain tap still opens the book.
    game.engine.service<Input>().tap(middle(onScreen(farBook)));
    game.engine.runFrames(30);
    BookSystemDialog* dialog = testing::chapterDialog(game);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->bookData, farBook.getComponent<BookShelfBook>()->bookData);
    testing::closeOpenPopups(game);
    ASSERT_TRUE(game.press(std::string(testing::chapterDialogPath) + "/closeButton"));
    game.engine.runFrames(30);

    // Back the other way, past the start: it stops there.
    for (int i = 0; i < 3; ++i) drag(game, {onRow.x - 200, onRow.y}, {onRow.x + 200, onRow.y});
    EXPECT_FLOAT_EQ(covers->offset(), 0);
    drag(game, {270, 200}, {270, 900});
    drag(game, {270, 200}, {270, 900});
    drag(game, {270, 200}, {270, 900});
    EXPECT_FLOAT_EQ(shelf->offset(), 0);
}

// The mouse wheel scrolls the shelf on the desktop; over a dialog it does not.
TEST_F(HomeShelfScroll, TheWheelScrollsTheShelfButNotUnderADialog) {
    testing::lengthenCatalogue(server);
    GameUnderTest game(server.address(), folder.path());
    ScrollList* shelf = reachShelf(game);
    ASSERT_NE(shelf, nullptr);
    Input& input = game.engine.service<Input>();
    input.move({270, 600});
    input.wheel(-2);
    game.engine.runFrames(2);
    EXPECT_FLOAT_EQ(shelf->offset(), 2 * shelf->wheelStep);
    input.wheel(5);
    game.engine.runFrames(2);
    EXPECT_FLOAT_EQ(shelf->offset(), 0) << "no further than the start";

    ASSERT_TRUE(testing::openBook(game, 1));
    input.move({270, 600});
    input.wheel(-2);
    game.engine.runFrames(2);
    EXPECT_FLOAT_EQ(shelf->offset(), 0) << "the dialog is over the shelf";
}

// A short catalogue fits: nothing to scroll.
TEST_F(HomeShelfScroll, AShelfThatFitsDoesNotMove) {
    GameUnderTest game(server.address(), folder.path());
    ScrollList* shelf = reachShelf(game);
    ASSERT_NE(shelf, nullptr);
    drag(game, {270, 800}, {270, 100});
    EXPECT_FLOAT_EQ(shelf->offset(), 0);
    const Vec2 onRow = middle(onScreen(*lastRow(game)));
    drag(game, {onRow.x + 200, onRow.y}, {onRow.x - 200, onRow.y});
    EXPECT_FLOAT_EQ(lastRow(game)->getComponent<ScrollList>()->offset(), 0);
}

}  // namespace
}  // namespace sl
