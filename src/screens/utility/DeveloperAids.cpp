/*
 * Small components for development builds that act on their own node or on the engine. Several of
 * them depend on whether the game server address equals the staging one. The two text labels work
 * out their text every frame but set it only when it differs, which spares the label needless
 * updates.
 */
#include "screens/utility/DeveloperAids.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/RichTextLabel.h"
#include "state/GameData.h"

#ifndef STORYLOOM_VERSION
// Stands in when the build does not define a version.
#define STORYLOOM_VERSION "0.0.0"
#endif

namespace sl {
namespace {

bool onStagingServer() {
    return GameData::GAME_SERVER_URL() == ServerAddresses::stagingGameServer;
}

int uniformDraw() {
    // Static, so the generator is seeded once and later draws continue the same sequence.
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, 100)(random);
}

}  // namespace

std::string VersionInfoText::text() {
    std::string shown = fmt::format("{} {}", STORYLOOM_VERSION, GameData::GameLanguageCode);
    // The configuration can arrive after the label exists; since update() asks again each frame,
    // the patch line then appears by itself.
    if (GameData::gameConfig) shown += "\n" + GameData::gameConfig->GetPatchVersion();
    if (!onStagingServer()) return shown;
    shown += "\nStaging Server";
    const std::string& content = GameData::ASSETBUNDLE_SERVER_URL;
    // A content address that equals none of the three adds no line.
    if (content == ServerAddresses::stagingContent)
        shown += "\nStaging Bundles";
    else if (content == ServerAddresses::productionContent)
        shown += "\nProduction Bundles";
    else if (content == ServerAddresses::inHouseContent)
        shown += "\nInHouse Bundles";
    return shown;
}

void VersionInfoText::awake() {
    if (!label) label = node().getComponent<RichTextLabel>();
}

void VersionInfoText::update() {
    if (!label) return;
    std::string shown = text();
    if (shown != label->text()) label->setText(shown);
}

void DebugObject::awake() {
    if (!onStagingServer()) node().destroy();
}

void DestoryOnRandom::awake() {
    int drawn = draw ? draw() : uniformDraw();
    // With the default 98, draws 1 to 98 remove the node and 99 and 100 keep it, so it stays about
    // 2 times in 100.
    if (percentage >= drawn) node().destroy();
}

void ShowFPS::awake() {
    if (!fpsText) fpsText = node().getComponent<RichTextLabel>();
}

void ShowFPS::update() {
    auto frame = static_cast<float>(engine().clock().unscaledDeltaTime());
    // Moves a tenth of the way to the newest frame time. Starting from 0, steady frames of 0.02 s
    // give 0.002, then 0.0038, so the first readings are far too high and settle towards 50.
    deltaTime += (frame - deltaTime) * 0.1f;
    if (!fpsText || deltaTime <= 0) return;
    // Rounded up: a smoothed 0.03 s is 33.3 frames a second and shows as 34.
    std::string shown = fmt::format("{}", static_cast<int>(std::ceil(1.0f / deltaTime)));
    if (shown != fpsText->text()) fpsText->setText(shown);
}

void ScreenCapturer::awake() {
    engine().scenes().dontDestroyOnLoad(node());
}

void ScreenCapturer::update() {
    if (!engine().service<Input>().keyPressed(Key::s)) return;
    // The number is used up even when saving fails.
    std::string file = fmt::format("{}.png", number++);
    Renderer& renderer = engine().service<Renderer>();
    // Draws a frame first, so that the renderer has a current picture to save.
    renderer.renderFrame();
    if (Status saved = renderer.savePng(file); !saved)
        logWarning("ScreenCapturer: {} cannot be written: {}", file, saved.error());
    else
        logInfo("ScreenCapturer: {} written", file);
}

}  // namespace sl
