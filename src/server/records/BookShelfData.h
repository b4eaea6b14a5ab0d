#pragma once
// The catalogue: banners, shelf categories and the books in them. One instance for the run,
// filled from the game server's book list at start-up. Books are shared by reference: the
// shelf, the chapter dialog and the selected book see the same object, and a reload keeps
// the objects of the books it lists again, so a held book stays current.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/json/JsonRecord.h"

namespace sl {

class BookShelfData {
  public:
    struct Banner {
        int32_t banner_id = 0;
        int32_t book_id = 0;
        std::string banner_image;
        template <class V>
        static void describe(V& v) {
            v("banner_id", &Banner::banner_id);
            v("book_id", &Banner::book_id);
            v("banner_image", &Banner::banner_image);
        }
    };
    struct Book {
        int32_t book_id = 0;
        int32_t category_id = 0;
        int32_t chapter_id = 0;  // the next chapter to play; above total_chapter: completed
        int32_t released_chapter = 0;
        int32_t total_chapter = 0;
        std::string book_name;   // localization key
        std::string book_image;  // sprite name in "master"
        bool is_new = false;
        bool is_release = false;
        bool new_update = false;
        // The book's content package, "book_" + id + "." + language code.
        std::string bundle_name(std::string_view languageCode) const;
        template <class V>
        static void describe(V& v) {
            v("book_id", &Book::book_id);
            v("category_id", &Book::category_id);
            v("chapter_id", &Book::chapter_id);
            v("released_chapter", &Book::released_chapter);
            v("total_chapter", &Book::total_chapter);
            v("book_name", &Book::book_name);
            v("book_image", &Book::book_image);
            v("is_new", &Book::is_new);
            v("is_release", &Book::is_release);
            v("new_update", &Book::new_update);
        }
    };
    struct Category {
        int32_t category_id = 0;
        std::string category_name;  // localization key
        std::vector<std::shared_ptr<Book>> book_list;
    };

    std::vector<Banner> banner_list;
    std::vector<Category> category_list;

    // Overwrites the catalogue from JSON (keys the text lacks keep their values), then raises
    // "BookShelf.DataLoaded" with this catalogue as parameter. Text that is not a JSON object
    // changes nothing and raises nothing.
    Status LoadJson(std::string_view json);
    // The first book with that id, categories and books in order; null when none.
    std::shared_ptr<Book> TryFindBook(int32_t bookID) const;
};

}  // namespace sl
