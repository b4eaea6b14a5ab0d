#pragma once
// Where the server learns what a paid choice costs: from the chapter script inside the book
// package it serves, never from the request.
#include "backend/content/ContentLibrary.h"
#include "platform/core/Result.h"

#include <functional>
#include <map>
#include <mutex>
#include <tuple>

namespace sl::backend {

// A text choice is priced in its row's text_choice list; image and interactive choices in
// its image_choice list.
enum class ChoiceList { text, image };

struct ChoiceKey {
    int bookId = 0;
    int chapterId = 0;
    std::string languageCode;
    ChoiceList list = ChoiceList::text;
    int desId = 0;
    int choiceId = 0;
};

class ChoicePriceCatalog {
  public:
    virtual ~ChoicePriceCatalog() = default;
    // The choice's price in diamonds (0 or less: free), or why it cannot be priced.
    virtual Result<int> priceOf(const ChoiceKey& key) = 0;
};

// (list, row des_id, choice_id) -> diamonds, for one chapter.
using ChapterPrices = std::map<std::tuple<ChoiceList, int, int>, int>;
// Reads a chapter script's JSON into its choice prices.
using ChapterPriceReader = std::function<Result<ChapterPrices>(std::string_view scriptJson)>;

// Looks the choice up in the package "book_<id>.<language>" of the current patch version
// (served to `folder`), in its text asset "Chapter <id>". Read chapters are kept until their
// package file changes.
class PackageChoicePrices final : public ChoicePriceCatalog {
  public:
    // `where` answers the platform folder and patch version whose packages are current.
    using Location = std::function<std::pair<std::string, std::string>()>;

    PackageChoicePrices(ContentLibrary& content, Location where, ChapterPriceReader reader);

    Result<int> priceOf(const ChoiceKey& key) override;

  private:
    Result<std::shared_ptr<const ChapterPrices>> chapter(const ChoiceKey& key);

    ContentLibrary& content_;
    Location where_;
    ChapterPriceReader reader_;
    std::mutex mutex_;
    // (package digest, chapter) -> prices
    std::map<std::pair<std::string, int>, std::shared_ptr<const ChapterPrices>> cache_;
};

}  // namespace sl::backend
