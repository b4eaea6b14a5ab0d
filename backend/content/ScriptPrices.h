#pragma once
// Choice prices read with the game's own chapter script records, so the server prices a
// choice exactly as the game shows it.
#include "backend/content/ChoicePriceCatalog.h"

namespace sl::backend {

// Each row's line is its first dialog entry; when rows share a des_id the first one counts,
// as in the game's lookups.
Result<ChapterPrices> readChapterPrices(std::string_view scriptJson);

}  // namespace sl::backend
