#pragma once
// Where tests find the label's fonts: the build's asset folder.
#include <filesystem>
#include <string>

namespace sl::test {

inline std::string fontFolder() {
    std::string built = std::string(STORYLOOM_BUILD_DIR) + "/assets/Fonts";
    if (std::filesystem::exists(built + "/DejaVuSans.ttf")) return built;
    return "/usr/share/fonts/truetype/dejavu";
}

}  // namespace sl::test
