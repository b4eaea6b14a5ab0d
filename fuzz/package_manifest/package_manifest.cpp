// A well-made zip whose manifest.json is the fuzzed text, beside a few entries such a
// manifest may name (see the seeds): the manifest reader and the package's lookups get
// manifests of every shape, not only what survives the zip reader.
#include <zip.h>

#include <string_view>
#include <utility>
#include <vector>

#include "support/FuzzCheck.h"
#include "support/PackageChecks.h"

namespace {

// The tiny RGBA picture of the seeds.
constexpr std::uint8_t tinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb9,
    0xea, 0xde, 0x81, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0x0f, 0x05, 0x0c, 0x0d, 0x50, 0xc0, 0x20, 0x00, 0x05, 0x00, 0xeb, 0xa7, 0x0c, 0x79, 0xc9,
    0xe6, 0x7d, 0x96, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

const std::pair<const char*, std::string_view> entries[] = {
    {"text/Chapter 1.json", R"({"book_id":1,"chapter_id":1,"actionList":[]})"},
    {"images/btn.png", {reinterpret_cast<const char*>(tinyPng), sizeof tinyPng}},
    {"templates/choice.json", R"({"name":"choice","image":{"sprite":"btn"}})"},
    {"audio/door.ogg", "OggS...."},
    {"empty.json", ""},
};

bool add(zip_t* archive, const char* name, std::string_view bytes) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    // Stored, not deflated: the zip is made anew for every input.
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0;
}

// The zip, written into memory.
std::vector<std::uint8_t> zipWith(std::string_view manifest) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(memory);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    FUZZ_CHECK(archive != nullptr);
    FUZZ_CHECK(add(archive, "manifest.json", manifest));
    for (const auto& [name, bytes] : entries) FUZZ_CHECK(add(archive, name, bytes));
    FUZZ_CHECK(zip_close(archive) == 0);
    std::vector<std::uint8_t> out;
    FUZZ_CHECK(zip_source_open(memory) == 0);
    zip_source_seek(memory, 0, SEEK_END);
    out.resize(static_cast<std::size_t>(zip_source_tell(memory)));
    zip_source_seek(memory, 0, SEEK_SET);
    FUZZ_CHECK(zip_source_read(memory, out.data(), out.size()) == static_cast<zip_int64_t>(out.size()));
    zip_source_close(memory);
    zip_source_free(memory);
    zip_error_fini(&error);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sl::fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Keeps each run's manifest readable as one zip entry.
    if (size > (1u << 20)) return 0;
    sl::fuzz::checkPackage(zipWith(sl::fuzz::textOf({data, size})));
    return 0;
}
