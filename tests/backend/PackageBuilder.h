#pragma once
// Writes small content packages for tests: a zip with a manifest.json and the given assets.
#include <filesystem>
#include <string>
#include <vector>

namespace sl::backend::test {

struct TestAsset {
    std::string kind;
    std::string name;
    std::string path;
    std::string bytes;
    std::string sha256;  // "" for the real digest
};

// Entries are written exactly as given, including hostile paths, so refusals can be tested.
void writePackage(const std::filesystem::path& file, const std::string& packageName,
                  const std::vector<TestAsset>& assets, unsigned version = 1);

// A chapter script whose row 5 offers text choices 1 (free) and 2 (`textGem` diamonds), and
// whose row 9 offers image choices 1 (`imageGem` diamonds) and 2 (free).
std::string pricedChapterScript(int bookId, int chapterId, int textGem, int imageGem);

}  // namespace sl::backend::test
