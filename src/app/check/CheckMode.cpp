#include "app/check/CheckMode.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "app/Settings.h"
#include "app/gameplay/GamePlayScene.h"
#include "app/gameplay/GamePlayStage.h"
#include "characters/ChapterResourcesShowcase.h"
#include "content/ChapterResourcesChecker.h"
#include "content/ChapterResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/package/Package.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/template/PictureCache.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Renderer.h"
#include "story/ChapterScript.h"
#include "story/data/GamePlayerStore.h"
#include "story/effects/CameraEffect.h"
#include "story/interpreter/DialogController.h"

namespace sl {
namespace {

// The showcase's layout in world units: characters in a row, backgrounds above at half size.
constexpr float characterRowY = -9;
constexpr float backgroundRowY = 4;
constexpr float viewHalfHeight = 12;
constexpr std::size_t checkPictureBudget = std::size_t{512} << 20;

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "storyloom: %s\n", message.c_str());
    return code;
}

// Every resource asked for that did not load, named on standard error; how many.
int reportMissing(const ChapterResourcesLoader& loader, const std::string& what) {
    int total = 0, missing = 0;
    for (const auto& [type, resources] : loader.Resources)
        for (const ChapterResource& r : resources) {
            ++total;
            if (r.IsLoaded() || type == ChapterResourceType::Audio ||
                type == ChapterResourceType::MessageBox)
                continue;
            ++missing;
            std::fprintf(stderr, "check: %s: %s \"%s\" did not load\n", what.c_str(),
                         std::string(chapterResourceTypeName(type)).c_str(), r.Name.c_str());
        }
    std::printf("check: %s: %d resources, %d missing\n", what.c_str(), total, missing);
    return missing;
}

ChapterResourcesShowcase& buildShowcase(Scene& scene) {
    Node& root = scene.createNode("Showcase");
    auto& showcase = root.addComponent<ChapterResourcesShowcase>();
    showcase.myCharShowCaseTransform = &root.createChild("Characters");
    showcase.myCharShowCaseTransform->setLocalPosition({0, characterRowY});
    showcase.NPCCharShowCaseTransform = &root.createChild("NPCCharacters");
    showcase.BGShowCaseTransform = &root.createChild("Backgrounds");
    showcase.BGShowCaseTransform->setLocalPosition({0, backgroundRowY});
    showcase.BGShowCaseTransform->setLocalScale({0.5f, 0.5f});
    return showcase;
}

// The story camera, pulled back to see the whole showcase, centred on the character row.
void frameShowcase(GamePlayStage& stage, const ChapterResourcesShowcase& showcase) {
    Camera2D* camera = stage.dialogController()->GamePlayCamera();
    if (!camera) return;
    camera->setOrthographicSize(viewHalfHeight);
    float count = static_cast<float>(std::max<std::size_t>(showcase.Characters().size(), 1));
    camera->node().setPosition({(count - 1) * showcase.characterSpacing * 0.5f, 0});
}

}  // namespace

int runCheckMode(Engine& engine, const Settings& settings) {
    auto package = Package::open(settings.checkPackage);
    if (!package)
        return fail(2, fmt::format("cannot open the package {}: {}", settings.checkPackage,
                                   package.error()));
    std::string asset = fmt::format("Chapter {}", settings.checkChapter);
    auto text = (*package)->loadText(asset);
    if (!text) return fail(3, fmt::format("{} has no {}: {}", (*package)->name(), asset, text.error()));
    auto script = ChapterScript::parse(*text, (*package)->name() + "/" + asset);
    if (!script) return fail(3, fmt::format("{} cannot be read: {}", asset, script.error()));

    // The player's choices the resources depend on start empty and are thrown away.
    auto folder = std::filesystem::temp_directory_path() /
                  fmt::format("storyloom-check-{}", static_cast<long>(::getpid()));
    PreferenceStore prefs(folder);
    GamePlayerStore::setPreferenceStore(&prefs);
    struct Forget {
        std::filesystem::path folder;
        ~Forget() {
            GamePlayerStore::setPreferenceStore(nullptr);
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } forget{folder};

    registerGamePlayScene(engine.scenes());
    Scene& scene = engine.scenes().loadScene(std::string(gamePlaySceneName));
    GamePlayStage* stage = GamePlayStage::instance();
    if (!stage || !stage->resourcesLoader())
        return fail(8, "the gameplay scene cannot be built (see the log)");
    // Only the world is shown: the story's screen layer stays empty.
    if (Node* canvas = scene.findInDescendants("Canvas")) canvas->setActive(false);
    ChapterResourcesLoader& loader = *stage->resourcesLoader();
    loader.ResourcesBundle = *package;
    ChapterResourcesShowcase& showcase = buildShowcase(scene);
    auto& checker = scene.createNode("Checker").addComponent<ChapterResourcesChecker>();
    checker.loader = &loader;
    checker.showcase = &showcase;
    checker.CheckScript(&*script);
    // Pictures are decoded as rows come; here every row's are on screen at once, so the budget
    // makes room for all of them.
    auto& pictures = engine.service<PictureCache>();
    pictures.setBudget(std::max(pictures.budget(), checkPictureBudget));
    for (const ActionList& row : script->Script().actionList) loader.PrepareRow(row.des_id);
    frameShowcase(*stage, showcase);
    // The scene starts covered until a chapter reveals it; here nothing else will.
    if (CameraEffect* effect = stage->effect()) effect->FadeOut(0.1);

    std::string what = fmt::format("{} {}", (*package)->name(), asset);
    int missing = reportMissing(loader, what);
    std::printf("check: %zu characters cycle through their variants\n", showcase.Characters().size());
    // Headless: one whole cycle of every variant, then the end.
    int frames = settings.frames.value_or(
        settings.headless ? static_cast<int>(ChapterResourcesShowcase::stepSeconds *
                                             ChapterResourcesShowcase::variantCount * 60) + 1
                          : -1);
    for (int frame = 0; !engine.quitRequested() && (frames < 0 || frame < frames); ++frame)
        engine.runFrame();
    engine.applicationQuit();
    return missing > 0 ? 9 : 0;
}

}  // namespace sl
