#include "platform/render/Renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Camera2D.h"
#include "platform/render/CoverEffect.h"
#include "platform/render/DrawContext.h"
#include "platform/render/DrawState.h"
#include "platform/render/Drawable.h"
#include "platform/render/Image.h"

namespace sl {
namespace {

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void startImageCodecs() {
    static const bool started = [] {
        const int wanted = IMG_INIT_PNG | IMG_INIT_WEBP;
        if ((IMG_Init(wanted) & wanted) != wanted)
            logWarning("Renderer: some image codecs are missing: {}", IMG_GetError());
        return true;
    }();
    (void)started;
}

}  // namespace

Renderer::Renderer(Engine& engine, int width, int height) : engine_(engine) {
    target_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (target_) sdl_ = SDL_CreateSoftwareRenderer(target_);
    if (!sdl_) logError("Renderer: the software renderer could not start: {}", SDL_GetError());
    init();
}

Renderer::Renderer(Engine& engine, SDL_Window* window, SDL_Renderer* sdl)
    : engine_(engine), window_(window), sdl_(sdl) {
    init();
}

std::unique_ptr<Renderer> Renderer::window(Engine& engine, int width, int height,
                                           const std::string& title,
                                           const RendererChoice& choice) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError("Renderer: no video ({}); drawing off screen", SDL_GetError());
        return std::make_unique<Renderer>(engine, width, height);
    }
    const bool software = chooseSoftwareRenderer(choice);
    // SDL would otherwise present a software-drawn window through an OpenGL texture, which
    // loads the very rasterizer (and its ~90 MiB) that the software choice avoids.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* sdl = nullptr;
    if (window && !software)
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        logError("Renderer: no window ({}); drawing off screen", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::make_unique<Renderer>(engine, width, height);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    logInfo("Renderer: window {}x{} with the {} renderer", width, height, info.name);
    // The window shows a frame at once, before any content is read.
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_RenderPresent(sdl);
    return std::unique_ptr<Renderer>(new Renderer(engine, window, sdl));
}

void Renderer::init() {
    startImageCodecs();
    if (sdl_) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ =
        sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    context_ = std::make_unique<DrawContext>(*this, sdl_);
    engine_.joinPhase(FramePhase::render, *this);
}

Renderer::~Renderer() {
    engine_.leavePhase(*this);
    for (const Shot& shot : screenshots_)
        logWarning("Renderer: screenshot of frame {} never taken ({})", shot.frame, shot.path);
    cache_.clear();
    for (auto& weak : live_)
        if (auto t = weak.lock()) t->release();
    context_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

Vec2 Renderer::screenSize() const {
    if (target_) return {static_cast<float>(target_->w), static_cast<float>(target_->h)};
    int w = 0, h = 0;
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::runPhase(FramePhase phase) {
    if (phase == FramePhase::render) renderFrame();
}

void Renderer::onDestroyed(const void* object) {
    failedDrawables_.erase(object);
}

const DrawOrder& Renderer::refreshDrawOrder() {
    order_.build(engine_.scenes(), screenSize());
    return order_;
}

void Renderer::clearScreen() {
    const Camera2D* camera = order_.firstCamera();
    const Color c = camera ? camera->backgroundColor() : Color::black();
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                           static_cast<Uint8>(c.b * 255), 255);
    SDL_RenderClear(sdl_);
}

void Renderer::renderFrame() {
    if (!sdl_) return;
    const std::int64_t start = nowNs();
    times_ = {};
    refreshDrawOrder();
    // The software target keeps its pixels: nothing is drawn again while nothing moves, and
    // the copies the last drawn frame used stay.
    const bool same = sameAsLastFrame();
    if (!same) {
        lastDrawnFrame_ = frameIndex_;
        clearScreen();
        drawItems();
        SDL_RenderSetClipRect(sdl_, nullptr);
    }
    times_.drawNs = nowNs() - start;
    takeScreenshots();
    if (window_) present();
    dropIdleCopies(same ? lastDrawnFrame_ + 1 : frameIndex_);
    ++frameIndex_;
}

bool Renderer::sameAsLastFrame() {
    std::optional<std::uint64_t> previous = lastFrameState_;
    lastFrameState_.reset();
    // A GPU's back buffer is not kept after presenting: it is drawn every frame.
    if (!software_) return false;
    DrawState state;
    const Camera2D* camera = order_.firstCamera();
    state.add(screenSize()).add(camera ? camera->backgroundColor() : Color::black());
    for (const DrawItem& item : order_.items()) {
        const Affine& m = item.toScreen;
        state.add(item.node).add(m.a).add(m.b).add(m.c).add(m.d).add(m.tx).add(m.ty)
            .add(item.alpha).add(item.node->size()).add(item.node->pivot());
        if (item.cover) {
            state.add(item.cover->cutoff()).add(item.cover->color()).add(item.cover->softness());
            continue;
        }
        if (item.alpha <= 0) continue;
        for (const auto& component : item.node->components()) {
            auto* drawable = dynamic_cast<const Drawable*>(component.get());
            if (!drawable || !drawable->enabled() || failedDrawables_.contains(drawable)) continue;
            state.add(drawable);
            if (!drawable->addDrawState(state, frameIndex_)) return false;
        }
    }
    lastFrameState_ = state.value();
    return previous && *previous == state.value();
}

void Renderer::dropIdleCopies(std::uint64_t asOf) {
    // Copies made for drawing live only while their picture is on screen.
    if (!software_) return;
    for (const auto& weak : live_)
        if (TextureRef t = weak.lock()) t->dropIdleCopies(asOf);
}

void Renderer::drawItems() {
    const Vec2 screen = screenSize();
    for (const DrawItem& item : order_.items()) {
        if (item.cover) {
            context_->beginNode(*item.node, Affine{}, 1, false);
            item.cover->drawCover(*context_, screen);
        } else if (item.alpha > 0) {
            drawNode(item);
        }
    }
}

void Renderer::drawNode(const DrawItem& item) {
    for (const auto& component : item.node->components()) {
        auto* drawable = dynamic_cast<Drawable*>(component.get());
        if (!drawable || !drawable->enabled() || failedDrawables_.contains(drawable)) continue;
        context_->beginNode(*item.node, item.toScreen, item.alpha, item.inWorld());
        try {
            drawable->draw(*context_);
        } catch (const std::exception& e) {
            failedDrawables_.insert(drawable);
            logError("Renderer: {} on {} failed to draw and is skipped: {}", drawable->typeName(),
                     item.node->path(), e.what());
        }
    }
}

void Renderer::setVSync(bool on) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
    if (window_ && sdl_ && SDL_RenderSetVSync(sdl_, on ? 1 : 0) != 0)
        logWarning("Renderer: vertical sync cannot be switched {}: {}", on ? "on" : "off",
                   SDL_GetError());
#else
    (void)on;
#endif
}

void Renderer::present() {
    const std::int64_t start = nowNs();
    SDL_RenderPresent(sdl_);
    times_.presentNs = nowNs() - start;
    // Without vertical sync the loop would spin as fast as it can; hold it to the target.
    // SDL's software renderer reports vertical sync that only an accelerated window surface
    // gives; presenting its own pixels it waits for nothing, so it is held here too. (With
    // vertical sync, the wait is part of presenting.)
    SDL_RendererInfo info{};
    if (!software_ && SDL_GetRendererInfo(sdl_, &info) == 0 &&
        (info.flags & SDL_RENDERER_PRESENTVSYNC))
        return;
    if (targetFps_ <= 0) return;
    const std::int64_t due = lastPresentNs_ + 1'000'000'000 / targetFps_;
    const std::int64_t now = nowNs();
    // SDL waits whole milliseconds: the nearest, so that frames keep the target on average.
    if (lastPresentNs_ != 0 && now < due)
        SDL_Delay(static_cast<Uint32>((due - now + 500'000) / 1'000'000));
    lastPresentNs_ = nowNs();
    times_.waitNs = lastPresentNs_ - now;
}

Affine Renderer::screenTransform(const Node& node) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const DrawItem& item : order_.items())
            if (item.node == &node && !item.cover) return item.toScreen;
        refreshDrawOrder();
    }
    return {};
}

Vec2 Renderer::screenPointOf(const Node& node) {
    const Affine m = screenTransform(node);
    bool inWorld = false;
    for (const DrawItem& item : order_.items())
        if (item.node == &node) inWorld = item.inWorld();
    RectF rect = Drawable::nodeRect(node);
    if (auto* image = node.getComponent<Image>()) rect = image->drawRect(inWorld);
    return m.apply({rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f});
}

}  // namespace sl
