#pragma once
// Who drives the frames. Natively a plain loop that returns when `frame` says stop; in the
// browser the page's animation frames call `frame` (a blocking loop would freeze the tab), and
// this call does not return: the page stays, and the caller's locals live on with it.
#include <functional>

namespace sl {

// Calls `frame` until it returns false (it runs one engine frame per call).
void runFrameLoop(std::function<bool()> frame);

}  // namespace sl
