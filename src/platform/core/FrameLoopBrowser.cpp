#include <emscripten/emscripten.h>
#include <emscripten/stack.h>

#include <memory>

#include "platform/core/FrameLoop.h"

namespace sl {
namespace {

void browserFrame(void* state) {
    EM_ASM({ if (Module.mark) Module.mark('firstFrame'); });
    auto& frame = *static_cast<std::function<bool()>*>(state);
    if (!frame()) emscripten_cancel_main_loop();
}

// Leaving the caller for the browser's loop throws through it, and the exception wrappers set
// the stack pointer back to main()'s level as they pass: later calls from the page would then
// write over the frames that hold the engine and the game. Right after that (before any other
// event runs) the stack pointer goes back below those frames, and stays there.
EM_JS(void, keepFramesAbove, (std::uintptr_t stackPointer), {
    Promise.resolve().then(function() { stackRestore(stackPointer); });
});

}  // namespace

void runFrameLoop(std::function<bool()> frame) {
    // Kept for the life of the page: the browser calls it on every animation frame.
    static std::unique_ptr<std::function<bool()>> driven;
    driven = std::make_unique<std::function<bool()>>(std::move(frame));
    keepFramesAbove(emscripten_stack_get_current());
    // 0 frames per second: at the display's rate; true: the caller's code after this never runs.
    emscripten_set_main_loop_arg(&browserFrame, driven.get(), 0, true);
}

}  // namespace sl
