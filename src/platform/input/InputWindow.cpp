// The input service's reading of the window's events.
#include <SDL2/SDL.h>

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

namespace sl {
namespace {

// Window coordinates → renderer pixels (they differ on high-density screens).
Vec2 toScreen(Uint32 windowId, int x, int y, Vec2 screen) {
    // Each axis is scaled on its own: in a window 400 wide with a screen 800 wide, x = 100 becomes
    // 200. When the window is not found its size stays 0, and the factor of 1 passes the
    // coordinates through without a division by zero.
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    const float sx = w > 0 ? screen.x / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? screen.y / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

Key keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        // The phone's back key maps to the same value as Escape, so back listeners need not tell
        // them apart.
        case SDLK_AC_BACK:
            return Key::back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::enter;
        case SDLK_SPACE:
            return Key::space;
        case SDLK_BACKSPACE:
            return Key::backspace;
        case SDLK_s:
            return Key::s;
        default:
            return Key::other;
    }
}

}  // namespace

// Drains SDL's queue once per input phase, after runPhase has cleared the frame's state and
// refreshed renderer_. Presses, releases, keys and text go through handle at once, so they come
// before the synthetic events still waiting in queue_.
void Input::pollWindow() {
    const Vec2 screen = renderer_->screenSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                engine_.requestQuit();
                break;
            // Phones report through the app events and desktops through the window events below;
            // setInBackground ignores a report that changes nothing.
            case SDL_APP_WILLENTERBACKGROUND:
                setInBackground(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                setInBackground(false);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    setInBackground(true);
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                    setInBackground(false);
                break;
            // Touches arrive as mouse events too (SDL makes them), so fingers are not read twice.
            case SDL_MOUSEBUTTONDOWN:
                // Other mouse buttons are dropped here, so they neither press nor click.
                if (e.button.button == SDL_BUTTON_LEFT)
                    handle({Event::Kind::pointerPress,
                            toScreen(e.button.windowID, e.button.x, e.button.y, screen)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    handle({Event::Kind::pointerRelease,
                            toScreen(e.button.windowID, e.button.x, e.button.y, screen)});
                break;
            case SDL_MOUSEMOTION:
                pointerPosition_ = toScreen(e.motion.windowID, e.motion.x, e.motion.y, screen);
                break;
            case SDL_MOUSEWHEEL:
                // A flipped wheel reports its sign reversed, so it is negated back: y = -1 then
                // counts as +1. Several wheel events in one frame add up.
                wheelThisFrame_ += static_cast<float>(
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            // Repeats of other keys are dropped, so holding Escape runs the back listeners once,
            // not once per repeat.
            case SDL_KEYDOWN:
                // Held backspace repeats, as it does in any text field.
                if (!e.key.repeat || e.key.keysym.sym == SDLK_BACKSPACE)
                    handle({Event::Kind::keyPress, {}, keyOf(e.key.keysym.sym)});
                break;
            case SDL_TEXTINPUT:
                // The text is copied into the event's string, because the next poll overwrites e.
                handle({Event::Kind::text, {}, Key::other, e.text.text});
                break;
            default:
                break;
        }
    }
}

}  // namespace sl
