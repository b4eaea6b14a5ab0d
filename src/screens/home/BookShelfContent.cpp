/*
 * Builds the home shelf as a tree of template copies: rows for categories, covers inside the rows
 * and a tap handler on a cover. SetBookShelfContents drives the work, handing books to AddBook,
 * which passes the record and its texture on to SetBook; the catalogue and the card share one
 * record. A tap ends in SelectBook, which reaches the rest of the screen through EventCenter. The
 * master package must be held before the shelf is filled.
 */
#include "screens/home/BookShelfContent.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/package/BuiltInResources.h"
#include "platform/package/Package.h"
#include "platform/render/Image.h"
#include "platform/template/Instantiate.h"
#include "platform/template/PictureCache.h"
#include "screens/ScreenNodes.h"
#include "screens/home/BookSystemDialog.h"
#include "screens/home/MasterArt.h"
#include "screens/utility/ScrollList.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// A built-in template, made and placed as the parent's last child; null (logged) when unreadable.
Node* addFromTemplate(Node& parent, const std::string& name) {
    auto document = BuiltInResources::shared().loadTemplate(name);
    if (!document) {
        logError("BookShelf : {} cannot be read: {}", name, document.error());
        return nullptr;
    }
    TemplateContext context{&BuiltInResources::shared(), nullptr};
    return &parent.addChild(instantiate(**document, context));
}

}  // namespace

// --- content ---

void BookShelfContent::awake() { MasterBundle = loadedMasterBundle(); }

void BookShelfContent::SetBookShelfContents(const std::vector<BookShelfData::Category>& categories) {
    // Leaving here keeps the rows already on screen, since nothing has been destroyed yet.
    if (!MasterBundle) {
        logError("MasterBundle is not loaded!");
        return;
    }
    // A catalogue loaded again replaces the rows instead of stacking a second set.
    for (BookShelfCategory* old : categoryObjectList) old->node().destroy();
    // These are plain pointers to components on the destroyed rows, and the list's size also
    // places the new rows, so it has to start again from zero.
    categoryObjectList.clear();
    // The new rows are shown from the top, where the old offset may lie past their end.
    if (auto* list = node().getComponentInParent<ScrollList>()) list->scrollTo(0);
    PictureCache& pictures = engine().service<PictureCache>();
    for (const BookShelfData::Category& category : categories) {
        Node* row = addFromTemplate(node(), CategoryPrefab);
        auto* shelfRow = row ? row->getComponent<BookShelfCategory>() : nullptr;
        if (!shelfRow) continue;
        row->setName(fmt::format("category_{}", category.category_id));
        // Counts the rows kept so far, not the category's place in the catalogue, so a category
        // whose template cannot be read leaves no gap. With a spacing of 560 the rows stand at 0,
        // -560 and -1120; this relies on the push_back coming later.
        row->setLocalPosition({0, -categorySpacing * static_cast<float>(categoryObjectList.size())});
        shelfRow->Category_id = category.category_id;
        shelfRow->category_name = category.category_name;
        setChildText(*row, "categoryName", localized(category.category_name));
        categoryObjectList.push_back(shelfRow);
        for (const auto& book : category.book_list) {
            if (!book) continue;
            const std::string sprite = book->book_image + (isBannerLayout ? "_Banner" : "");
            TextureRef cover = pictures.texture(*MasterBundle, sprite);
            if (!cover) logError("BookShelf : book {} has no cover \"{}\" in master", book->book_id, sprite);
            shelfRow->AddBook(book, std::move(cover));
        }
    }
}

// --- category ---

void BookShelfCategory::awake() {
    if (!BooksGroupObject) BooksGroupObject = node().find("books");
    // AddBook dereferences this pointer unchecked, so a template without a "books" node falls back
    // to the row itself.
    if (!BooksGroupObject) BooksGroupObject = &node();
}

void BookShelfCategory::AddBook(const std::shared_ptr<BookShelfData::Book>& book, TextureRef cover) {
    Node* entry = addFromTemplate(*BooksGroupObject, BookPrefab);
    auto* shelfBook = entry ? entry->getComponent<BookShelfBook>() : nullptr;
    if (!shelfBook) return;
    entry->setName(fmt::format("bk_{}_chp_{}", book->book_id, book->chapter_id));
    // Read before the push_back below: the third book gets index 2 and, at 330 apart, stands at x
    // 660.
    const float index = static_cast<float>(bookObjectList.size());
    entry->setLocalPosition({bookSpacing * index, 0});
    shelfBook->SetBook(book, std::move(cover));
    bookObjectList.push_back(shelfBook);
}

// --- book ---

void BookShelfBook::awake() {
    if (!uiImage_BookThumbnail)
        if (Node* cover = node().find("cover")) uiImage_BookThumbnail = cover->getComponent<Image>();
    if (auto* button = node().getComponent<Button>()) button->onClick.add([this] { SelectBook(); });
}

void BookShelfBook::SetBook(std::shared_ptr<BookShelfData::Book> book, TextureRef cover) {
    bookData = std::move(book);
    // The parameter was moved from and is empty by now, so the name is read through the member.
    // The book must not be null.
    setChildText(node(), "name", localized(bookData->book_name));
    // The plain face names the book, so a missing cover still says which book it is.
    setChildText(node(), "cover/placeholderTitle", cover ? "" : localized(bookData->book_name));
    if (!uiImage_BookThumbnail || !cover) return;
    // Changes a copy of the template's sprite and swaps the texture alone, so its other settings
    // carry over.
    Sprite sprite = uiImage_BookThumbnail->sprite();
    sprite.texture = std::move(cover);
    uiImage_BookThumbnail->setSprite(std::move(sprite));
}

void BookShelfBook::SelectBook() {
    // Lifting the finger after scrolling the shelf is no tap on the cover under it.
    if (!bookData || bookData->total_chapter <= 0 || endsDrag(node())) return;
    EventCenter& bus = EventCenter::instance();
    // The selection goes out before the open request, because the dialog fills itself from it. Its
    // receiver unpacks the std::any by exact type, so the payload has to stay a shared_ptr to
    // Book.
    bus.RaiseEvent(EventNames::BookShelfBookSelected, this, bookData);
    bus.RaiseEvent(EventNames::RequestSystemDialog, this, std::string(BookSystemDialog::typeName));
}

}  // namespace sl
