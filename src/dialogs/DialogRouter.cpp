/*
 * Sees through routers by dynamic_cast and takes other dialogs as their own presenter; a null
 * dialog gives null or false, since its cast yields null.
 */
#include "dialogs/DialogRouter.h"

#include "story/interpreter/Dialog.h"

namespace sl {

Dialog* DialogRouter::presenterOf(Dialog* dialog) {
    auto* router = dynamic_cast<DialogRouter*>(dialog);
    return router ? router->presenterShown() : dialog;
}

bool DialogRouter::standsFor(const Dialog* dialog, const Dialog& presenter) {
    if (dialog == &presenter) return true;
    auto* router = dynamic_cast<const DialogRouter*>(dialog);
    return router && router->routesTo(presenter);
}

}  // namespace sl
