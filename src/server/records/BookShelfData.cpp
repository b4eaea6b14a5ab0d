/*
 * Loads the catalogue from JSON without breaking the book pointers other code holds. LoadJson
 * copies the current catalogue into a plain by-value form, reads the text over that copy, and then
 * rebuilds the live lists from it. While rebuilding, shared() chooses for each listing whether to
 * reuse an object or make a new one. The loaded event comes last, when the lists are complete.
 */
#include "server/records/BookShelfData.h"

#include <fmt/format.h>

#include <map>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// The catalogue as the JSON holds it: books by value.
struct CategoryJson {
    int32_t category_id = 0;
    std::string category_name;
    std::vector<BookShelfData::Book> book_list;
    template <class V>
    static void describe(V& v) {
        v("category_id", &CategoryJson::category_id);
        v("category_name", &CategoryJson::category_name);
        v("book_list", &CategoryJson::book_list);
    }
};

// Both lists start from the live catalogue. If the text has only banner_list, the old categories
// come back through the same rebuild and keep their book objects.
struct ShelfJson {
    std::vector<BookShelfData::Banner> banner_list;
    std::vector<CategoryJson> category_list;
    template <class V>
    static void describe(V& v) {
        v("banner_list", &ShelfJson::banner_list);
        v("category_list", &ShelfJson::category_list);
    }
};

ShelfJson toJsonForm(const BookShelfData& shelf) {
    ShelfJson out{shelf.banner_list, {}};
    for (const auto& c : shelf.category_list) {
        CategoryJson cj{c.category_id, c.category_name, {}};
        // Copies the book itself, not the pointer; otherwise reading the text would write into
        // objects that others hold.
        for (const auto& b : c.book_list) cj.book_list.push_back(*b);
        out.category_list.push_back(std::move(cj));
    }
    return out;
}

std::shared_ptr<BookShelfData::Book> shared(
    BookShelfData::Book book, std::map<int32_t, std::shared_ptr<BookShelfData::Book>>& previous,
    std::map<int32_t, std::shared_ptr<BookShelfData::Book>>& listed) {
    // Checked before `previous`, so a second listing returns the finished object and cannot
    // overwrite it.
    if (auto again = listed.find(book.book_id); again != listed.end()) return again->second;
    std::shared_ptr<BookShelfData::Book> object;
    if (auto held = previous.find(book.book_id); held != previous.end()) {
        object = held->second;
        *object = std::move(book);
    } else {
        object = std::make_shared<BookShelfData::Book>(std::move(book));
    }
    // Takes the id from the object because `book` has been moved from.
    listed.emplace(object->book_id, object);
    return object;
}

}  // namespace

// Book 12 with "en" gives "book_12.en".
std::string BookShelfData::Book::bundle_name(std::string_view languageCode) const {
    return fmt::format("book_{0}.{1}", book_id, languageCode);
}

Status BookShelfData::LoadJson(std::string_view json) {
    ShelfJson form = toJsonForm(*this);
    // Reads into the copy, so a failure part way through leaves the live catalogue as it was.
    if (Status read = json::readInto(json, form); !read) {
        logError("BookShelfData : the book list cannot be read: {}", read.error());
        return read;
    }
    // Books listed again keep their objects, so whoever holds one sees the new values; a book
    // listed in two categories is one object, with the values of its first listing.
    std::map<int32_t, std::shared_ptr<Book>> previous, listed;
    // Must run before category_list is cleared: these pointers keep the old books alive for reuse.
    // A book the new list drops is freed after the load unless someone else holds it, and then it
    // keeps its old values.
    for (const auto& c : category_list)
        for (const auto& b : c.book_list) previous.try_emplace(b->book_id, b);
    banner_list = std::move(form.banner_list);
    category_list.clear();
    for (auto& cj : form.category_list) {
        Category c{cj.category_id, std::move(cj.category_name), {}};
        for (Book& b : cj.book_list) c.book_list.push_back(shared(std::move(b), previous, listed));
        category_list.push_back(std::move(c));
    }
    EventCenter::instance().RaiseEvent(EventNames::BookShelfDataLoaded, this,
                                       static_cast<BookShelfData*>(this));
    return success();
}

std::shared_ptr<BookShelfData::Book> BookShelfData::TryFindBook(int32_t bookID) const {
    for (const auto& c : category_list)
        for (const auto& b : c.book_list)
            if (b->book_id == bookID) return b;
    return nullptr;
}

}  // namespace sl
