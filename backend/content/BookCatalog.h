#pragma once
// The book list an operator edits (book_list.json): banners, shelf categories and books, sent
// to the game as it is written, with each book's chapter_id set to the player's progress.
#include "platform/core/Result.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>

namespace sl::backend {

struct CatalogBook {
    int bookId = 0;
    int releasedChapter = 0;
    int totalChapter = 0;
};

class BookCatalog {
  public:
    BookCatalog();  // an empty shelf
    static Result<BookCatalog> parse(const std::string& json);

    // The first listing of the book, as the game finds it.
    std::optional<CatalogBook> find(int bookId) const;

    // The list for one player: `completed` maps a book to its highest completed chapter, and
    // such a book's chapter_id becomes the chapter after it.
    nlohmann::json forPlayer(const std::map<int, int>& completed) const;

  private:
    nlohmann::json document_;
    std::map<int, CatalogBook> books_;
};

}  // namespace sl::backend
