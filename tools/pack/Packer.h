#pragma once
// `storyloom-tool pack`: checks every asset a listing names, lints the chapters and the package
// as `storyloom-tool lint` does, and writes the package; or writes nothing and reports every
// problem at once as "file[:line:column]: message".
#include <filesystem>
#include <string>
#include <vector>

#include "platform/json/Diagnostic.h"
#include "tools/pack/PackProgress.h"

namespace sl::tools {

struct PackOptions {
    std::filesystem::path bookDir;
    std::filesystem::path output;
    std::filesystem::path depfile;  // when set, a make-style list of the files read
};

struct PackReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    Diagnostics lint;  // what lint finds in the assets that passed the checks above
    std::string packageName;
    std::size_t assetCount = 0;
    bool written = false;
};

PackReport pack(const PackOptions& options, PackProgress& progress);

}  // namespace sl::tools
