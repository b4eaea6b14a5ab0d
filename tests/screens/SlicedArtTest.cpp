// The game's own templates: every nine-sliced picture leaves a middle to stretch. Borders that
// cover the whole picture draw a see-through seam across any rectangle larger than it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/json/JsonReader.h"
#include "platform/template/PictureSize.h"
#include "platform/template/TemplateDocument.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

const fs::path assets = fs::path(STORYLOOM_SOURCE_DIR) / "assets";

struct SlicedImage {
    std::string sprite;
    std::string type;
    std::vector<float> border;  // left, bottom, right, top
    template <class V>
    static void describe(V& v) {
        v("sprite", &SlicedImage::sprite);
        v("type", &SlicedImage::type);
        v("border", &SlicedImage::border);
    }
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// "template: sprite" for each sliced picture whose borders meet or cross.
void findSeams(const NodeSpec& node, const std::string& where, std::vector<std::string>& seams) {
    for (const ComponentSpec& component : node.components) {
        auto image = json::read<SlicedImage>(component.settings);
        if (component.type != "Image" || !image || image->type != "sliced" || image->border.size() != 4)
            continue;
        const std::string bytes = readFile(assets / (image->sprite + ".png"));
        const auto size = readPictureSize(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        if (!size) continue;  // not one of the game's own pictures
        const std::vector<float>& b = image->border;
        if (b[0] + b[2] >= size->width || b[1] + b[3] >= size->height)
            seams.push_back(where + ": " + image->sprite);
    }
    for (const NodeSpec& child : node.children) findSeams(child, where + "/" + child.name, seams);
}

TEST(SlicedArt, EverySlicedPictureOfTheGameLeavesAMiddleToStretch) {
    std::vector<std::string> seams;
    int templates = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets / "Prefabs")) {
        if (entry.path().extension() != ".json") continue;
        auto document = parseTemplate(readFile(entry.path()), entry.path().filename().string());
        ASSERT_TRUE(document) << entry.path() << ": " << document.error();
        ++templates;
        findSeams(document->root, entry.path().stem().string(), seams);
    }
    EXPECT_GT(templates, 10);
    EXPECT_TRUE(seams.empty()) << ::testing::PrintToString(seams);
}

}  // namespace
}  // namespace sl
