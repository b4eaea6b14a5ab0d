#include "platform/input/Input.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

namespace sl {

#ifdef __EMSCRIPTEN__
namespace {

// A hidden page gets no animation frames, so the window's own "hidden" event would wait in
// the queue until the page shows again: the game pauses from the page's event, at once, and
// the page then keeps what the pause saved (Module.persist, page.js).
EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* input) {
    static_cast<Input*>(input)->setInBackground(event->hidden);
    if (event->hidden) EM_ASM({ if (Module.persist) Module.persist(); });
    return EM_FALSE;
}

}  // namespace

void Input::watchPage(bool on) {
    emscripten_set_visibilitychange_callback(on ? this : nullptr, EM_FALSE,
                                             on ? &onVisibilityChange : nullptr);
}
#else
// A window says it went to the background through its own events (pollWindow).
void Input::watchPage(bool) {}
#endif

}  // namespace sl
