/*
 * Prices a choice by finding the book package served now, reading the chapter script from it and
 * looking the choice up in the resulting table. Tables are cached by package digest and chapter,
 * so replaced package bytes lead to a fresh read without any explicit clearing. The mutex guards
 * only that cache.
 */
#include "backend/content/ChoicePriceCatalog.h"

#include "platform/package/Package.h"

#include <fmt/format.h>

namespace sl::backend {

PackageChoicePrices::PackageChoicePrices(ContentLibrary& content, Location where,
                                         ChapterPriceReader reader)
    : content_(content), where_(std::move(where)), reader_(std::move(reader)) {}

Result<std::shared_ptr<const ChapterPrices>> PackageChoicePrices::chapter(const ChoiceKey& key) {
    auto [folder, patch] = where_();
    std::string packageName = fmt::format("book_{}.{}", key.bookId, key.languageCode);
    auto file = content_.package(folder, patch, packageName);
    if (!file) return Error{"no package " + packageName + " is served"};
    auto cacheKey = std::make_pair((*file)->sha256, key.chapterId);
    {
        // The lock is released before the package is opened and parsed, so a slow chapter does not
        // hold up others. Two threads that miss together may both read it, and the later result
        // replaces the earlier one.
        std::lock_guard lock(mutex_);
        if (auto found = cache_.find(cacheKey); found != cache_.end()) return found->second;
    }
    auto package = openServed((*file)->bytes, packageName);
    if (!package) return Error{package.error()};
    auto script = (*package)->loadText(fmt::format("Chapter {}", key.chapterId));
    if (!script) return Error{script.error()};
    auto prices = reader_(*script);
    if (!prices)
        return Error{fmt::format("{} chapter {}: {}", packageName, key.chapterId, prices.error())};
    auto shared = std::make_shared<const ChapterPrices>(std::move(*prices));
    std::lock_guard lock(mutex_);
    cache_[cacheKey] = shared;
    return std::shared_ptr<const ChapterPrices>(shared);
}

Result<int> PackageChoicePrices::priceOf(const ChoiceKey& key) {
    // Calling an empty std::function throws, so a missing reader is refused before chapter() can
    // reach it.
    if (!reader_) return Error{"choice prices cannot be read by this server build"};
    auto prices = chapter(key);
    if (!prices) return Error{prices.error()};
    auto found = (*prices)->find({key.list, key.desId, key.choiceId});
    if (found == (*prices)->end())
        return Error{
            fmt::format("chapter {} has no such choice in row {}", key.chapterId, key.desId)};
    return found->second;
}

}  // namespace sl::backend
