// The renderer's pictures of the screen: pixel copies and PNG screenshots.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace sl {

void Renderer::requestScreenshot(int frame, std::string path) {
    // A negative frame becomes 0, since the cast to unsigned would turn it into a frame that is
    // never reached.
    screenshots_.push_back({static_cast<std::uint64_t>(std::max(frame, 0)), std::move(path)});
}

void Renderer::takeScreenshots() {
    for (auto it = screenshots_.begin(); it != screenshots_.end();) {
        // Due means this frame or an earlier one: at frameIndex_ 5, requests for 3 and 5 are
        // written now and one for 7 stays queued.
        if (it->frame > frameIndex_) {
            ++it;
            continue;
        }
        if (Status saved = savePng(it->path); saved)
            logInfo("Renderer: screenshot of frame {} written to {}", frameIndex_, it->path);
        else
            logError("Renderer: screenshot {} not written: {}", it->path, saved.error());
        // Dropped after a failure too, so a bad path is logged once and not retried every frame.
        // erase returns the next request, hence no ++it.
        it = screenshots_.erase(it);
    }
}

// Gives an empty buffer when there is no renderer or the read fails; savePng relies on that to
// tell that it has no picture.
PixelBuffer Renderer::capture() {
    PixelBuffer out;
    if (!sdl_) return out;
    const Vec2 size = screenSize();
    out.width = static_cast<int>(size.x);
    out.height = static_cast<int>(size.y);
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    int read = -1;
    // Headless, the pixels are converted straight from the target surface, whose rows may be
    // padded: its own pitch is used for reading, width * 4 for the tightly packed output.
    if (target_) {
        read = SDL_ConvertPixels(out.width, out.height, target_->format->format, target_->pixels,
                                 target_->pitch, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                                 out.width * 4);
    } else {
        read = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                                    out.width * 4);
    }
    if (read != 0) {
        logError("Renderer: the screen could not be read: {}", SDL_GetError());
        return {};
    }
    // The screen is opaque, whatever blending left in its alpha channel.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return out;
}

Status Renderer::savePng(const std::string& path) {
    PixelBuffer pixels = capture();
    if (pixels.empty()) return Error{"nothing drawn"};
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The surface borrows the buffer of `pixels`, which must outlive it; freeing the surface
    // leaves that buffer alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height, 32,
                                           pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Error{SDL_GetError()};
    const int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) return Error{IMG_GetError()};
    return success();
}

}  // namespace sl
