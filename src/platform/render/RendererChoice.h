#pragma once
// Which SDL renderer draws a window. Where the only OpenGL is a software rasterizer (a machine
// without a GPU driver, a virtual display), SDL's own software renderer starts several times
// faster and keeps pictures once instead of twice, so the automatic choice finds out which
// OpenGL there is. Finding out starts an OpenGL context, which costs about as much as it
// saves, so the answer is remembered in a small file and only the first start pays for it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sl {

enum class RendererKind { automatic, software, gpu };

struct RendererChoice {
    RendererKind kind = RendererKind::automatic;
    // Where the automatic choice keeps what it found; empty: it looks at every start.
    std::filesystem::path verdictFile;
};

// "auto", "software" or "gpu".
std::optional<RendererKind> parseRendererKind(std::string_view text);

// True for the OpenGL renderer names of software rasterizers (Mesa's llvmpipe, softpipe and
// swrast, and the like).
bool isSoftwareRasterizer(std::string_view glRendererName);

// Whether a window is drawn by the software renderer. The video subsystem must be up.
bool chooseSoftwareRenderer(const RendererChoice& choice);

}  // namespace sl
