#pragma once
// The inputs kept in fuzz/<target>/regressions/: each once made a reader fail, so the unit
// tests read them too.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sl::test {

inline std::filesystem::path fuzzRegressionPath(const std::string& target,
                                                const std::string& name) {
    return std::filesystem::path(STORYLOOM_SOURCE_DIR) / "fuzz" / target / "regressions" / name;
}

inline std::vector<std::uint8_t> fuzzRegression(const std::string& target,
                                                const std::string& name) {
    std::ifstream in(fuzzRegressionPath(target, name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sl::test
