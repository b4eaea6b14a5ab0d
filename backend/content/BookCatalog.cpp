/*
 * Turns the book list text into two forms: the JSON document as written, and an index from book id
 * to chapter counts. Parsing checks the category and book structure before a catalog is returned,
 * so forPlayer can read book_id without checking again. Lookups use the index, while forPlayer
 * works on its own copy of the document and leaves the stored one unchanged.
 */
#include "backend/content/BookCatalog.h"

#include "backend/content/JsonFields.h"

namespace sl::backend {
namespace {

Status checkBook(const nlohmann::json& book, std::map<int, CatalogBook>& books) {
    if (!book.is_object()) return Error{"every book_list entry must be an object"};
    auto id = book.find("book_id");
    if (id == book.end() || !id->is_number_integer())
        return Error{"every book needs a whole-number book_id"};
    CatalogBook b;
    b.bookId = id->get<int>();
    JsonFields f(book, "book " + std::to_string(b.bookId) + ": ");
    f.count("released_chapter", b.releasedChapter);
    f.count("total_chapter", b.totalChapter);
    if (!f.ok()) return Error{f.error()};
    // Only the index drops a repeated listing. The document keeps them all, and forPlayer updates
    // each one.
    books.emplace(b.bookId, b);  // the first listing wins, as in the game
    return success();
}

}  // namespace

BookCatalog::BookCatalog()
    : document_(
          {{"banner_list", nlohmann::json::array()}, {"category_list", nlohmann::json::array()}}) {}

Result<BookCatalog> BookCatalog::parse(const std::string& text) {
    auto parsed = parseJsonObject(text);
    if (!parsed) return Error{parsed.error()};
    BookCatalog catalog;
    catalog.document_ = std::move(*parsed);
    // The reference is const, and the const operator[] of nlohmann::json must not be used with a
    // missing key, hence the contains() test before it.
    const nlohmann::json& doc = catalog.document_;
    if (doc.contains("banner_list") && !doc["banner_list"].is_array())
        return Error{"banner_list must be a list"};
    if (auto categories = doc.find("category_list"); categories != doc.end()) {
        if (!categories->is_array()) return Error{"category_list must be a list"};
        for (const auto& category : *categories) {
            if (!category.is_object()) return Error{"every category must be an object"};
            auto list = category.find("book_list");
            // A category may leave out book_list, and forPlayer skips such a category too.
            if (list == category.end()) continue;
            if (!list->is_array()) return Error{"book_list must be a list"};
            for (const auto& book : *list)
                if (auto s = checkBook(book, catalog.books_); !s) return Error{s.error()};
        }
    }
    return catalog;
}

std::optional<CatalogBook> BookCatalog::find(int bookId) const {
    auto it = books_.find(bookId);
    if (it == books_.end()) return std::nullopt;
    return it->second;
}

nlohmann::json BookCatalog::forPlayer(const std::map<int, int>& completed) const {
    nlohmann::json out = document_;
    // On this non-const copy, operator[] would add a null category_list if there were none, so its
    // presence is tested first.
    if (completed.empty() || !out.contains("category_list")) return out;
    for (auto& category : out["category_list"]) {
        if (!category.contains("book_list")) continue;
        for (auto& book : category["book_list"]) {
            auto done = completed.find(book["book_id"].get<int>());
            // With completed = {7: 3}, every listing of book 7 gets chapter_id 4. A book absent
            // from the map keeps whatever chapter_id the file gives it.
            if (done != completed.end()) book["chapter_id"] = done->second + 1;
        }
    }
    return out;
}

}  // namespace sl::backend
