#include "tools/lint/LintCheck.h"

namespace sl::tools {

const std::vector<ChapterLintCheck>& chapterLintChecks() {
    static const std::vector<ChapterLintCheck> all{
        checks::characterTemplates, checks::backgroundPictures, checks::imageChoiceTemplates,
        checks::dressUpParts,       checks::soundsAndMusic,
    };
    return all;
}

const std::vector<PackageLintCheck>& packageLintChecks() {
    static const std::vector<PackageLintCheck> all{checks::localizationKeys,
                                                   checks::templatePictures};
    return all;
}

}  // namespace sl::tools
