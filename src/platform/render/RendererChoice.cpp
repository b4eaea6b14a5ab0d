/*
 * Settles whether a window gets SDL's software renderer. An explicit kind is answered at once; the
 * automatic kind asks the verdict file first and, when that gives no answer, starts OpenGL in a
 * hidden window, matches its renderer name against known software rasterizers and writes the
 * result back. A stored verdict wins over a new look, so after a driver change the old answer
 * stands until the file is deleted.
 */
#include "platform/render/RendererChoice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/core/Log.h"

namespace sl {
namespace {

constexpr unsigned glRendererEnum = 0x1F01;  // GL_RENDERER

std::string lowered(std::string_view text) {
    std::string out(text);
    // Goes through unsigned char because std::tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The OpenGL renderer's name from a hidden window's context; none when OpenGL cannot start.
std::optional<std::string> probeGlRenderer() {
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1,
                                          1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return std::nullopt;
    std::optional<std::string> name;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        using GetString = const unsigned char* (*)(unsigned);
        // Looked up at run time, so nothing here links against OpenGL; the call needs the context
        // made just above to be current.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        // GL owns the string, so it is copied into `name` before the context goes.
        if (const unsigned char* text = getString ? getString(glRendererEnum) : nullptr)
            name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return name;
}

// A remembered verdict: "software NAME" or "gpu NAME" on the file's first line.
std::optional<bool> rememberedVerdict(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string word;
    // A missing, empty or unknown file gives no verdict, which leads to a fresh probe. The name
    // after the first word is never read back.
    if (!(in >> word)) return std::nullopt;
    if (word == "software") return true;
    if (word == "gpu") return false;
    return std::nullopt;
}

void remember(const std::filesystem::path& file, bool software, const std::string& name) {
    std::error_code ec;
    // A failure here is not reported by itself: the file then fails to open, and the stream check
    // below logs it.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::trunc);
    out << (software ? "software " : "gpu ") << name << '\n';
    if (!out) logWarning("Renderer: the renderer choice could not be kept in {}", file.string());
}

}  // namespace

std::optional<RendererKind> parseRendererKind(std::string_view text) {
    if (text == "auto") return RendererKind::automatic;
    if (text == "software") return RendererKind::software;
    if (text == "gpu") return RendererKind::gpu;
    return std::nullopt;
}

// Matches anywhere in the name, in any case: "GDI Generic" is lowered and hits "gdi generic". New
// marks must be written in lower case.
bool isSoftwareRasterizer(std::string_view glRendererName) {
    const std::string name = lowered(glRendererName);
    for (std::string_view mark : {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                  "lavapipe", "swiftshader", "gdi generic"})
        if (name.find(mark) != std::string::npos) return true;
    return false;
}

bool chooseSoftwareRenderer(const RendererChoice& choice) {
    if (choice.kind != RendererKind::automatic) return choice.kind == RendererKind::software;
    if (!choice.verdictFile.empty())
        if (std::optional<bool> known = rememberedVerdict(choice.verdictFile)) return *known;
    // No name counts as software and is remembered as "software none", so a failed probe is not
    // repeated at the next start either.
    const std::optional<std::string> name = probeGlRenderer();
    // Without OpenGL SDL would fall back to software drawing anyway.
    const bool software = !name || isSoftwareRasterizer(*name);
    logInfo("Renderer: OpenGL is {}; windows draw with the {} renderer",
            name ? *name : std::string("unavailable"), software ? "software" : "GPU");
    if (!choice.verdictFile.empty()) remember(choice.verdictFile, software, name.value_or("none"));
    return software;
}

}  // namespace sl
