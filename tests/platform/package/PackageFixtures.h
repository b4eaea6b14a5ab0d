#pragma once
// Zips written by hand (hostile names, wrong digests) that the package writer would refuse to
// make.
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/package/TestFiles.h"

namespace sl::test {

// Writes a zip of (entry name, content) pairs exactly as given.
inline void writeRawZip(const std::filesystem::path& file,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
    int code = 0;
    zip_t* z = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    std::vector<std::string> keep;
    keep.reserve(entries.size());
    for (const auto& [name, content] : entries) {
        keep.push_back(content);
        zip_source_t* s = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
        zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW);
    }
    zip_close(z);
}

}  // namespace sl::test
