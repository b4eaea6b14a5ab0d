/*
 * Looks up bundle versions in the server's configuration and regroups the account's flat chapter
 * rows by book.
 */
#include "server/records/ServerRecords.h"

#include <algorithm>

namespace sl {
namespace {
// The phone platform whose packages have their own version numbers.
constexpr int kIosPlatformCode = 8;
}  // namespace

// Searches from the back, so position decides, not the number: versions 5 then 3 under one name
// give the entry with 3. The pointer refers into asset_bundle_data and is valid only until that
// list changes.
const GameConfigAPI::AssetBundleInfo* GameConfigAPI::latestBundle(
    std::string_view bundleName) const {
    auto last = std::find_if(asset_bundle_data.rbegin(), asset_bundle_data.rend(),
                             [&](const AssetBundleInfo& i) { return i.asset_name == bundleName; });
    return last == asset_bundle_data.rend() ? nullptr : &*last;
}

uint32_t GameConfigAPI::GetBundleLatestVersion(std::string_view bundleName,
                                               int platformCode) const {
    const AssetBundleInfo* info = latestBundle(bundleName);
    // An unknown name gives 0, the same as an entry whose version is 0; use latestBundle to tell
    // them apart.
    if (!info) return 0;
    return platformCode == kIosPlatformCode ? info->ios_asset_bundle_version
                                            : info->asset_bundle_version;
}

// Rows for books 2, 5, 2 give two entries: book 2 with two chapters, then book 5 with one.
// Repeated rows for one chapter are not merged.
std::vector<BookListData> buildUserBookList(const std::vector<BookStatusData>& status) {
    std::vector<BookListData> books;
    for (const BookStatusData& s : status) {
        auto book = std::find_if(books.begin(), books.end(),
                                 [&](const BookListData& b) { return b.book_id == s.book_id; });
        if (book == books.end()) {
            books.push_back({std::to_string(s.book_id), s.book_id, {}});
            // push_back may move the list, so the iterator is taken afresh.
            book = books.end() - 1;
        }
        book->book_status_category_data.push_back(
            {s.chapter_id, s.chapter_index, s.complete_count, s.reset_count,
             s.is_completed_chapter, s.game_name, s.game_face_id, s.game_hair_id,
             s.game_outfit_id});
    }
    return books;
}

}  // namespace sl
