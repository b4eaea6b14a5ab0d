/*
 * Holds the two lists of checks the linter walks, one for chapters and one for packages, each
 * built on first use and run in the order written.
 */
#include "tools/lint/LintCheck.h"

namespace sl::tools {

const std::vector<ChapterLintCheck>& chapterLintChecks() {
    static const std::vector<ChapterLintCheck> all{
        checks::presenterResources,
        checks::textThatFits,
        checks::soundsAndMusic,
    };
    return all;
}

const std::vector<PackageLintCheck>& packageLintChecks() {
    static const std::vector<PackageLintCheck> all{checks::localizationKeys,
                                                   checks::templatePictures};
    return all;
}

}  // namespace sl::tools
