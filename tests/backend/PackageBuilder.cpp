/*
 * Makes input for the server's tests: zip packages on disk and the JSON text of a chapter script.
 * A package is put together in memory, manifest first and asset bytes after it, and libzip writes
 * it out in one go at the close. The script comes back as text, so a caller can use it as an
 * asset's bytes.
 */
#include "PackageBuilder.h"

#include "backend/game/Crypto.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <nlohmann/json.hpp>

namespace sl::backend::test {

void writePackage(const std::filesystem::path& file, const std::string& packageName,
                  const std::vector<TestAsset>& assets, unsigned version) {
    std::filesystem::create_directories(file.parent_path());
    nlohmann::json manifest = {
        {"name", packageName}, {"version", version}, {"assets", nlohmann::json::array()}};
    // A digest given by the caller goes in unchecked, which lets a manifest disagree with its
    // bytes.
    for (const auto& a : assets)
        manifest["assets"].push_back(
            {{"kind", a.kind},
             {"name", a.name},
             {"path", a.path},
             {"sha256", a.sha256.empty() ? sha256Hex(a.bytes) : a.sha256}});
    std::vector<std::pair<std::string, std::string>> entries = {{"manifest.json", manifest.dump()}};
    for (const auto& a : assets) entries.emplace_back(a.path, a.bytes);

    int error = 0;
    // ZIP_TRUNCATE drops the entries of an archive already at this path, so a second call replaces
    // the package.
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "cannot create " << file;
    // libzip reads the buffers at zip_close, so they must stay alive until then. Names go in
    // raw, so hostile ones (control characters) can be written too.
    for (const auto& [path, bytes] : entries) {
        // The final 0 tells libzip not to free the buffer, which belongs to `entries`.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(zip, path.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW), 0)
            << zip_strerror(zip);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// Rows run 1, 5, 9, 12 through next_des_id. Both choices of a row lead to the same next row, so a
// choice changes the price and not the path.
std::string pricedChapterScript(int bookId, int chapterId, int textGem, int imageGem) {
    nlohmann::json script = {
        {"book_id", bookId},
        {"chapter_id", chapterId},
        {"actionList",
         {{{"des_id", 1}, {"next_des_id", 5}},
          {{"des_id", 5},
           {"next_des_id", 9},
           {"action",
            {{"dialog",
              {{{"type_id", 1},
                {"text_choice",
                 {{{"choice_id", 1}, {"choice_next_desc_id", 9}, {"gem", 0}},
                  {{"choice_id", 2}, {"choice_next_desc_id", 9}, {"gem", textGem}}}}}}}}}},
          {{"des_id", 9},
           {"next_des_id", 12},
           {"action",
            {{"dialog",
              {{{"type_id", 4},
                {"image_choice",
                 {{{"choice_id", 1}, {"choice_next_desc_id", 12}, {"gem", imageGem}},
                  {{"choice_id", 2}, {"choice_next_desc_id", 12}, {"gem", 0}}}}}}}}}},
          {{"des_id", 12}, {"action", {{"dialog", {{{"type_id", 8}}}}}}}}}};
    return script.dump();
}

}  // namespace sl::backend::test
