#pragma once
// Where tests find the label's fonts: the build's asset folder.
#include <string>

namespace sl::test {

inline std::string fontFolder() {
    return std::string(STORYLOOM_BUILD_DIR) + "/assets/Fonts";
}

}  // namespace sl::test
