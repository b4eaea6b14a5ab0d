#pragma once
// The drawing service. In a window it draws with SDL's GPU renderer, or with SDL's software
// renderer where the only OpenGL is itself a software rasterizer (it starts faster there and
// holds no second copy of every picture; see RendererChoice.h); headless (tests, the
// --headless game, benchmarks) it draws with SDL's software renderer into a surface, which
// gives the same picture on every machine. It runs in the render phase of every frame, owns
// the textures (loaded from PNG or WebP files or bytes, cached by path or name) and writes
// the screenshots asked for.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"
#include "platform/render/DrawOrder.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/RendererChoice.h"
#include "platform/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace sl {

class Camera2D;
class DrawContext;

class Renderer : public EngineService {
  public:
    static constexpr int defaultWidth = 540;
    static constexpr int defaultHeight = 960;

    // Headless at the default size (what engine.service<Renderer>() makes).
    explicit Renderer(Engine& engine) : Renderer(engine, defaultWidth, defaultHeight) {}
    // Headless: software drawing into a surface of this size.
    Renderer(Engine& engine, int width, int height);
    // A resizable window drawn by the renderer `choice` picks, showing its first (empty) frame
    // before this returns; headless (logged) when no window can open.
    static std::unique_ptr<Renderer> window(Engine& engine, int width, int height,
                                            const std::string& title,
                                            const RendererChoice& choice = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool hasWindow() const { return window_ != nullptr; }
    Vec2 screenSize() const;

    // --- textures ---
    // From a PNG or WebP file, cached by path. Null when missing or unreadable (logged once).
    TextureRef loadTexture(const std::string& path);
    // From the bytes of a PNG or WebP file (a content package's entry), cached by name.
    TextureRef loadTexture(const std::string& name, std::span<const std::uint8_t> bytes);
    // A cached texture, or null.
    TextureRef findTexture(const std::string& nameOrPath) const;
    void forgetTexture(const std::string& nameOrPath);
    // Pixels as 0xRRGGBBAA, rows from the top; not cached unless named and cache is set.
    TextureRef createTexture(int width, int height, std::span<const std::uint32_t> rgba,
                             std::string name = {});
    // From an SDL surface (kept by the caller), not cached.
    TextureRef createTexture(SDL_Surface* surface, std::string name = {});
    // Of a known size, whose pixels the feeder installs and lets go (see Texture); not cached.
    TextureRef fedTexture(int width, int height, std::string name, TextureFeeder& feeder);

    // --- frames ---
    void runPhase(FramePhase phase) override;
    void onDestroyed(const void* object) override;
    // Draws one frame now (the render phase does this every frame).
    void renderFrame();
    // Frames drawn so far; the first frame drawn is frame 0.
    std::uint64_t frameIndex() const { return frameIndex_; }
    // Where the last frame's render phase went, in nanoseconds: drawing (the draw order, its
    // fingerprint and the draw calls), presenting (with the software renderer, the blits
    // still queued), and waiting to hold the frame rate: the part of a frame that is not work.
    struct FrameTimes {
        std::int64_t drawNs = 0, presentNs = 0, waitNs = 0;
    };
    const FrameTimes& lastFrameTimes() const { return times_; }
    const DrawOrder& drawOrder() const { return order_; }
    // Rebuilds the draw order for the scene as it is now (input does this before hit tests).
    const DrawOrder& refreshDrawOrder();
    // Frame pacing of a window: vertical sync where the renderer has it, and without it at
    // most `fps` frames a second (60 by default; 0: as many as it can draw).
    void setVSync(bool on);
    void setTargetFrameRate(int fps) { targetFps_ = fps; }
    int targetFrameRate() const { return targetFps_; }

    // --- screenshots ---
    // Writes a PNG of frame `frame` (0 = the first frame drawn) to path; folders are made.
    // A frame already drawn is written with the next one.
    void requestScreenshot(int frame, std::string path);
    // The pixels of the frame drawn last.
    PixelBuffer capture();
    Status savePng(const std::string& path);
    int pendingScreenshots() const { return static_cast<int>(screenshots_.size()); }

    // --- geometry ---
    // Local units of a node → screen pixels, as it was last drawn (identity if never drawn).
    Affine screenTransform(const Node& node);
    // The middle of the node's drawn rectangle on screen (for synthetic taps).
    Vec2 screenPointOf(const Node& node);

    // For code inside src/platform only.
    SDL_Renderer* sdlRenderer() const { return sdl_; }
    bool isSoftware() const { return software_; }
    // From an SDL surface that the texture takes over (freed here when it keeps no pixels or
    // no texture can be made), not cached. One in ARGB8888 is drawn from without a copy in
    // software mode; opaque, when the caller knows it, saves scanning the pixels.
    TextureRef adoptSurface(SDL_Surface* surface, std::string name = {},
                            std::optional<bool> opaque = std::nullopt);

  private:
    Renderer(Engine& engine, SDL_Window* window, SDL_Renderer* sdl);
    void init();
    void drawItems();
    void drawNode(const DrawItem& item);
    void takeScreenshots();
    // owned: the surface is the texture's from here on (see adoptSurface).
    TextureRef adopt(SDL_Surface* surface, bool owned, std::string name, bool cache,
                     std::optional<bool> opaque = std::nullopt);
    SDL_Surface* softwarePixels(SDL_Surface* surface, bool owned);
    void keep(const TextureRef& texture, bool cache);
    TextureRef loadSurface(SDL_Surface* surface, const std::string& key, const char* what);
    void clearScreen();
    // Lets go of the copies not used by the frame before `asOf`.
    void dropIdleCopies(std::uint64_t asOf);
    void present();
    // The fingerprint of the frame the draw order would draw, or none when a drawable
    // cannot tell; true when it equals the last frame's, so the picture on screen stands.
    bool sameAsLastFrame();

    Engine& engine_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;  // headless only
    SDL_Renderer* sdl_ = nullptr;
    bool software_ = false;
    std::unique_ptr<DrawContext> context_;
    DrawOrder order_;
    std::uint64_t frameIndex_ = 0;
    std::int64_t lastPresentNs_ = 0;
    FrameTimes times_;
    // What the frame drawn last showed, when every drawable in it could tell (see DrawState).
    std::optional<std::uint64_t> lastFrameState_;
    std::uint64_t lastDrawnFrame_ = 0;
    int targetFps_ = 60;
    struct Shot {
        std::uint64_t frame;
        std::string path;
    };
    std::vector<Shot> screenshots_;
    std::unordered_map<std::string, TextureRef> cache_;
    std::set<std::string> reported_;
    std::vector<std::weak_ptr<Texture>> live_;
    std::size_t liveAfterPrune_ = 0;
    std::set<const void*> failedDrawables_;
};

}  // namespace sl
