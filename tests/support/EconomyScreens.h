/*
 * Sets up a complete engine for tests that use the economy screens by node name. The constructor
 * installs the renderer and the store, registers the components and describes both scenes, so that
 * open() can then load one of them. After that a test presses buttons, lets frames pass and reads
 * labels or visibility from the active scene. Helpers that look up a node therefore need open() to
 * have been called first.
 */
#pragma once
// The home or chapter scene's economy screens (system dialogs, the currency bar, popups, the
// store panel) on the game's state, with headless drawing, the back key and a sandbox store
// that answers its buy sheet by itself. Screenshots go to the build folder's screenshots/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/LocalizationManager.h"
#include "monetization/IAPPurchaser.h"
#include "platform/input/Button.h"
#include "platform/input/Input.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/services/SandboxStore.h"
#include "screens/ScreenComponents.h"
#include "screens/economy/EconomyComponents.h"
#include "support/GameStateFixture.h"

namespace sl::test {

class EconomyScreensFixture : public GameStateFixture {
  protected:
    EconomyScreensFixture() {
        renderer = &engine.setService(std::make_unique<Renderer>(engine, 540, 960));
        engine.service<Input>().setReadsWindowEvents(false);
        registerScreenComponents();
        registerEconomyComponents();
        SandboxStoreSettings settings;
        settings.receiptSecret = "screens-test-secret";
        settings.pendingFile = folder_ / "pending.json";
        store = &engine.setService(std::make_unique<SandboxStore>(engine, settings, std::make_unique<AutoPurchaseSheet>()));
        // The purchaser holds the store in a static pointer, while the engine owns the object
        // itself.
        IAPPurchaser::setStore(store);
        LocalizationManager::Instance().initLocalizationData();
        // Both scenes share one recipe and differ only in the economy screens chosen by scene
        // name. The expectations inside report a failed build step in the test that loads the
        // scene.
        for (const char* name : {"MainScene", "GamePlayScene"})
            engine.scenes().registerScene(name, [](Scene& scene) {
                scene.createNode("Backdrop");
                EXPECT_TRUE(addLoadingScreen(scene));
                EXPECT_TRUE(addDialogCanvas(scene));
                EXPECT_TRUE(addEconomyScreens(scene, scene.name() == "MainScene" ? EconomyScene::home
                                                                                  : EconomyScene::gamePlay));
            });
    }
    // Clears the static pointer before the base class is torn down, so it cannot dangle into the
    // next test.
    ~EconomyScreensFixture() override { IAPPurchaser::setStore(nullptr); }

    void open(const std::string& scene) {
        engine.scenes().loadScene(scene);
        engine.runFrames(2);
    }
    // Separate from the constructor, so a test decides whether and when a purchaser exists. Its
    // node is placed in the persistent scene, not in the one open() loads.
    void startPurchaser() {
        engine.scenes().persistentScene().createNode("IAPPurchaser").addComponent<IAPPurchaser>();
        engine.runFrames(2);
    }
    // A missing name fails the test but still returns the scene root, because a reference has to
    // refer to something. Later checks then act on the root.
    Node& node(const std::string& name) {
        Node* n = engine.scenes().activeScene().findInDescendants(name);
        if (!n) ADD_FAILURE() << "no node " << name;
        return n ? *n : engine.scenes().activeScene().root();
    }
    void press(const std::string& name) {
        auto* button = node(name).getComponent<Button>();
        // The assertion leaves only this helper; the calling test carries on after the failure.
        ASSERT_TRUE(button) << name << " is no button";
        button->click();
    }
    std::string text(const std::string& name) {
        auto* label = node(name).getComponent<RichTextLabel>();
        return label ? label->text() : "<no label>";
    }
    // Shown: active, grown to full size and opaque.
    bool shown(const std::string& name) {
        // The limits of 0.99 tolerate rounding at the end of an animation. A node without an
        // AlphaGroup counts as opaque.
        Node& n = node(name);
        auto* group = n.getComponent<AlphaGroup>();
        return n.activeInHierarchy() && n.localScale().x > 0.99f && (!group || group->alpha() > 0.99f);
    }
    // Converts at 60 frames per second and rounds to the nearest frame: 0.35 s gives 21 frames.
    // Without the added half, a product just below 21 would be cut to 20.
    void seconds(double s) { engine.runFrames(static_cast<int>(s * 60 + 0.5)); }
    void shot(const std::string& name) {
        const std::string path = std::string(STORYLOOM_BUILD_DIR) + "/screenshots/" + name + ".png";
        // Asks for the frame after the current one, then runs two so that it has been drawn before
        // the file is looked for.
        renderer->requestScreenshot(static_cast<int>(renderer->frameIndex()) + 1, path);
        engine.runFrames(2);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }

    Renderer* renderer = nullptr;
    SandboxStore* store = nullptr;
};

}  // namespace sl::test
