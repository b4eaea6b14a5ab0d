// Templates: every picture a template's settings name must be in the same package.
#include <fmt/format.h>

#include "platform/template/TemplateDocument.h"
#include "tools/lint/LintCheck.h"

namespace sl::tools::checks {

void templatePictures(const PackageLintInput& in, Diagnostics& out) {
    for (const LintAsset& a : in.package.assets()) {
        if (a.kind != AssetKind::nodeTemplate) continue;
        auto text = in.package.readText(a);
        auto doc = text ? parseTemplate(*text, a.name) : Result<TemplateDocument>{Error{}};
        if (!doc) continue;  // reported where the template is read
        for (const std::string& sprite : doc->spriteNames)
            if (!in.package.contains(AssetKind::image, sprite))
                out.push_back(problemIn(a.file, fmt::format("missing asset: the template names "
                                                            "the picture \"{}\", which the "
                                                            "package does not hold",
                                                            sprite)));
    }
}

}  // namespace sl::tools::checks
