#pragma once
// The game's browser build served from a folder (storyloom-server --web DIR): "/" is
// storyloom.html, and every other plain file name of the folder is served by its name, so
// the page, the game's endpoints and the packages share one origin. A file's ".gz" beside it
// is sent instead to clients that take gzip.
#include "backend/http/HttpTypes.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace sl::backend {

class WebPage {
  public:
    explicit WebPage(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The answer for a GET of `path`; none when the path names no file of the page.
    std::optional<HttpAnswer> answer(std::string_view path, bool takesGzip) const;

  private:
    std::filesystem::path folder_;
};

}  // namespace sl::backend
