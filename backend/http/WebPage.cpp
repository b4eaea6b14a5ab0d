#include "backend/http/WebPage.h"

#include <algorithm>
#include <fstream>

namespace sl::backend {
namespace {

constexpr std::string_view kIndex = "storyloom.html";

// Only files directly in the folder: no separators, no dot files (and so no "..").
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.size() <= 128 &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
           });
}

std::string_view contentTypeOf(std::string_view name) {
    struct Type {
        std::string_view extension, contentType;
    };
    // .wasm must be application/wasm, or browsers refuse to compile it while it streams in.
    static constexpr Type types[] = {{".html", "text/html; charset=utf-8"},
                                     {".js", "text/javascript; charset=utf-8"},
                                     {".wasm", "application/wasm"},
                                     {".json", "application/json; charset=utf-8"},
                                     {".png", "image/png"}};
    for (const Type& t : types)
        if (name.ends_with(t.extension)) return t.contentType;
    return "application/octet-stream";
}

// In one read: the page's files are megabytes, and a character at a time held the answer up
// (a third of a second for the program in a debug build).
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<HttpAnswer> WebPage::answer(std::string_view path, bool takesGzip) const {
    if (!path.starts_with('/')) return std::nullopt;
    std::string_view name = path == "/" ? kIndex : path.substr(1);
    if (!isPlainFileName(name)) return std::nullopt;
    HttpAnswer answer{200, std::string(contentTypeOf(name)), {}, nullptr, {}};
    std::optional<std::string> bytes;
    if (takesGzip && (bytes = readFile(folder_ / (std::string(name) + ".gz"))))
        answer.headers.emplace_back("Content-Encoding", "gzip");
    else if (!(bytes = readFile(folder_ / std::string(name))))
        return std::nullopt;
    answer.body = std::move(*bytes);
    answer.headers.emplace_back("Vary", "Accept-Encoding");
    answer.headers.emplace_back("Cache-Control", "no-cache");
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // Cross-origin isolation, which a build with threads needs; the page loads nothing foreign.
    answer.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
    answer.headers.emplace_back("Cross-Origin-Embedder-Policy", "require-corp");
    return answer;
}

}  // namespace sl::backend
