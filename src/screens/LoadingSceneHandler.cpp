/*
 * Drives the loading screen in two ways. StartLoadingScene runs one load from 0 to 100 with its
 * own counter, while multiTaskLoadingScene spreads the bar over several calls that share
 * displayProgress and starts the load only when asked to pass 80. Both hold the scene's activation
 * until the bar is full, so the player does not see the switch early. The node is looked up for
 * each update, so a load goes on without a display when it is missing. The connecting overlay
 * reuses the same node at a lower sorting order.
 */
#include "screens/LoadingSceneHandler.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/package/BuiltInResources.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/template/PictureCache.h"
#include "platform/tween/TweenManager.h"
#include "screens/GIFHandler.h"
#include "screens/ScreenNodes.h"

namespace sl {
namespace {

constexpr std::string_view gamePlayScene = "GamePlayScene";
constexpr std::string_view progressBar = "loadingBarMask/progressbar";

// The source lives in a function-local static and is empty until setSelectedBookSource is called,
// so it must be tested before use.
std::function<std::optional<int>()>& selectedBook() {
    static std::function<std::optional<int>()> source;
    return source;
}

Node* loadingNode() {
    Node* node = findSceneNode(LoadingSceneHandler::nodeName);
    if (!node) logError("LoadingSceneHandler : the scene has no node \"{}\"", LoadingSceneHandler::nodeName);
    return node;
}

void setSortingOrder(Node& loading, int order) {
    if (auto* canvas = loading.getComponent<Canvas>()) canvas->setSortingOrder(order);
}

void showAll(Node& loading, std::initializer_list<std::string_view> paths, bool active) {
    for (std::string_view path : paths) setChildActive(loading, path, active);
}

void showBar(bool active) {
    if (Node* loading = loadingNode())
        showAll(*loading, {"progressText", "progressbarBG", "loadingBarMask", progressBar}, active);
}

void display(int percent) {
    if (Node* loading = loadingNode())
        LoadingSceneHandler::SetLoadingPercentage(*loading, static_cast<float>(percent));
}

LoadingSceneHandler* handlerOn(Node& loading) {
    return loading.getComponent<LoadingSceneHandler>();
}

// The selected book's built-in cover fades in behind the gameplay scene's load.
void showBookCover(Node& loading) {
    // Without a source, a selected book, a background or a cover texture, the background keeps the
    // picture it has.
    if (!selectedBook()) return;
    std::optional<int> book = selectedBook()();
    Node* background = loading.find("loadingImageBG");
    if (!book || !background) return;
    const std::string name = fmt::format("Images/BookCover/bookCover_{}", *book);
    TextureRef cover =
        Engine::current().service<PictureCache>().texture(BuiltInResources::shared(), name);
    auto* image = background->getComponent<Image>();
    if (!cover || !image) return;
    // Changes only the texture of a copy, so the sprite's other settings carry over.
    Sprite sprite = image->sprite();
    sprite.texture = std::move(cover);
    image->setSprite(std::move(sprite));
    color(Engine::current().service<TweenManager>(), *image, Color::white(),
          LoadingSceneHandler::coverFadeSeconds);
}

// The held load reaches 0.9 when the scene is built.
bool loadPending(const SceneLoad& load) { return !load.isDone() && load.progress() < 0.9f; }

}  // namespace

void LoadingSceneHandler::setSelectedBookSource(std::function<std::optional<int>()> source) {
    selectedBook() = std::move(source);
}

// A later handler may already have taken `instance` in start(); only the current holder may clear
// it.
LoadingSceneHandler::~LoadingSceneHandler() {
    if (instance == this) instance = nullptr;
}

void LoadingSceneHandler::start() {
    instance = this;
    displayProgress = 0;
}

Routine LoadingSceneHandler::StartLoadingScene(std::string scene) {
    Engine& engine = Engine::current();
    // Stops every running tween before the load. The cover's fade is started further down, so it
    // is not caught by this.
    engine.service<TweenManager>().killAll();
    auto load = engine.scenes().loadSceneAsync(scene);
    load->allowSceneActivation = false;
    int shown = 0;
    if (Node* loading = loadingNode()) {
        setSortingOrder(*loading, sceneLoadSortingOrder);
        if (LoadingSceneHandler* handler = handlerOn(*loading)) handler->startLoadingAnimation();
        setChildText(*loading, "loadingStatusText", localized("main_loading_connectServer"));
        showAll(*loading, {"progressText", "loadingImageBG"}, true);
        if (scene == gamePlayScene) showBookCover(*loading);
        showAll(*loading,
                {"loadingImage", "loadingStatusText", "progressbarBG", "loadingBarMask", progressBar},
                true);
    }
    display(shown);
    // The bar follows the load in steps of 2 and may pass it by one: at progress 0.45 the target
    // is 45, so 44 becomes 46 and the loop then waits for the target to move. Progress stays below
    // 0.9 here, so this part ends at 90 at the latest.
    while (loadPending(*load)) {
        const int target = static_cast<int>(load->progress() * 100);
        if (shown < target) {
            shown += 2;
            display(shown);
            co_await EndOfFrame{};
        } else {
            co_await NextFrame{};
        }
    }
    // Fills up the rest at 2 per frame, however fast the load was: from 46 it takes 27 frames.
    while (shown < 100) {
        shown = std::min(shown + 2, 100);
        display(shown);
        co_await EndOfFrame{};
    }
    // Activation waits until here, after 100 has been displayed.
    load->allowSceneActivation = true;
    if (Node* loading = loadingNode()) showAll(*loading, {"progressText", progressBar}, false);
}

// The empty callback makes the other overload activate the scene itself.
Routine LoadingSceneHandler::multiTaskLoadingScene(std::string scene, int progress) {
    co_await multiTaskLoadingScene(std::move(scene), progress, LoadCallback{});
}

Routine LoadingSceneHandler::multiTaskLoadingScene(std::string scene, int progress,
                                                   LoadCallback Callback) {
    showBar(true);
    // Up to 80 nothing is loaded; the bar only moves on from where the last call left it. From 0,
    // a progress of 25 ends at 26, and a following call with 80 continues from 26.
    if (progress <= 80) {
        while (displayProgress < progress) {
            displayProgress += 2;
            display(displayProgress);
            co_await EndOfFrame{};
        }
        co_return;
    }
    while (displayProgress < 80) {
        displayProgress += 2;
        display(displayProgress);
        co_await EndOfFrame{};
    }
    auto load = Engine::current().scenes().loadSceneAsync(scene);
    load->allowSceneActivation = false;
    if (Node* loading = loadingNode()) showAll(*loading, {"progressText", progressBar}, true);
    while (loadPending(*load)) {
        // The load fills the last fifth of the bar: progress 0.5 gives 80 + 50 / 5 = 90. Integer
        // division and the 0.9 limit keep this at 97 or less; the loop below adds the rest.
        const int target = 80 + static_cast<int>(load->progress() * 100) / 5;
        if (displayProgress < target) {
            displayProgress = target;
            display(displayProgress);
            co_await EndOfFrame{};
        } else {
            co_await NextFrame{};
        }
    }
    while (displayProgress < 100) {
        displayProgress = std::min(displayProgress + 2, 100);
        display(displayProgress);
        co_await EndOfFrame{};
    }
    // The callback receives the load still held, so the scene appears only once
    // allowSceneActivation is set on it.
    if (Callback)
        Callback(load);
    else
        load->allowSceneActivation = true;
}

void LoadingSceneHandler::SetLoadingPercentage(float percentage) {
    // Rounded to a whole percent, so 0.374 shows as 37%.
    if (Node* loading = loadingNode())
        SetLoadingPercentage(*loading, std::round(percentage * 100.0f));
}

void LoadingSceneHandler::SetLoadingPercentage(Node& loading, float index) {
    // A whole value prints without decimals: 37 gives "37%", while 37.5 gives "37.5%" and a bar
    // scale of 0.375.
    const std::string percent = index == std::floor(index)
                                    ? fmt::format("{}", static_cast<long long>(index))
                                    : fmt::format("{}", index);
    setChildText(loading, "progressText",
                 localized("splash_loading_progress") + " " + percent + "%");
    if (Node* fill = loading.find(progressBar)) fill->setLocalScale({index / 100.0f, 1.0f});
}

Routine LoadingSceneHandler::showConnectingToServer(bool isLoading) {
    ShowConnectingToServer(isLoading);
    co_await NextFrame{};
}

void LoadingSceneHandler::ShowConnectingToServer(bool isLoading) {
    Node* loading = loadingNode();
    if (!loading) return;
    // Set for showing and hiding alike, which also lowers a node that a scene load had raised to
    // 10.
    setSortingOrder(*loading, overlaySortingOrder);
    LoadingSceneHandler* handler = handlerOn(*loading);
    if (!isLoading) {
        if (handler) handler->stopLoadingAnimation();
        showAll(*loading, {"loadingImage", "loadingStatusText", "loadingImageBG"}, false);
        return;
    }
    if (handler) handler->startLoadingAnimation();
    if (Node* background = loading->find("loadingImageBG")) {
        if (auto* image = background->getComponent<Image>()) {
            // A cover fade still running on this image would overwrite the dimming colour set
            // next.
            Engine::current().service<TweenManager>().kill(image);
            image->setColor({0, 0, 0, 0.7f});
        }
        background->setActive(true);
    }
    showAll(*loading, {"loadingImage", "loadingStatusText"}, true);
}

void LoadingSceneHandler::startLoadingAnimation() {
    // Ends the previous run first, so that two routines do not advance the same curIndex.
    stopLoadingAnimation();
    Node* image = node().find("loadingImage");
    auto* gif = image ? image->getComponent<GIFHandler>() : nullptr;
    if (!gif) return;
    image->setActive(true);
    loadingAnimation_ = gif->startRoutine(gif->playLoadingImage());
    animationOwner_ = gif;
}

void LoadingSceneHandler::stopLoadingAnimation() {
    if (!loadingAnimation_.valid()) return;
    Node* image = node().find("loadingImage");
    auto* gif = image ? image->getComponent<GIFHandler>() : nullptr;
    // The handle belongs to the component that started it. animationOwner_ is only compared, not
    // dereferenced, because "loadingImage" may have been replaced since.
    if (gif && gif == animationOwner_) gif->stopRoutine(loadingAnimation_);
    loadingAnimation_ = {};
    animationOwner_ = nullptr;
}

}  // namespace sl
