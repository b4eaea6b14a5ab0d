#pragma once
// The shelf's categories, each a named row of covers made from templates. A cover's tap opens
// the chapter information dialog for its book.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "server/records/BookShelfData.h"

namespace sl {

class Image;
class Node;
class Package;
class BookShelfCategory;
class BookShelfBook;

class BookShelfContent : public Component {
  public:
    std::shared_ptr<Package> MasterBundle;
    std::string CategoryPrefab = "Prefabs/MainPrefab/shelfCategory";
    bool isBannerLayout = false;
    float categorySpacing = 560;
    std::vector<BookShelfCategory*> categoryObjectList;

    // Replaces the rows with one per category, in order.
    void SetBookShelfContents(const std::vector<BookShelfData::Category>& categories);

  protected:
    void awake() override;
};

class BookShelfCategory : public Component {
  public:
    Node* BooksGroupObject = nullptr;
    std::string BookPrefab = "Prefabs/MainPrefab/shelfBook";
    float bookSpacing = 330;
    std::vector<BookShelfBook*> bookObjectList;
    int32_t Category_id = 0;
    std::string category_name;

    void AddBook(const std::shared_ptr<BookShelfData::Book>& book, TextureRef cover);

  protected:
    void awake() override;
};

class BookShelfBook : public Component {
  public:
    std::shared_ptr<BookShelfData::Book> bookData;
    Image* uiImage_BookThumbnail = nullptr;

    // Shows the cover; without one the card keeps its plain face with the title on it.
    void SetBook(std::shared_ptr<BookShelfData::Book> book, TextureRef cover);
    // Opens the chapter dialog, for a book that has chapters.
    void SelectBook();

  protected:
    void awake() override;
};

}  // namespace sl
