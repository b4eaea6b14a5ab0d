#include "story/interpreter/Dialog.h"

#include "story/interpreter/DialogController.h"

namespace sl {

// The interpreter keeps plain pointers to its presenters; a presenter that goes first must
// take itself out of them.
Dialog::~Dialog() {
    if (DialogController* controller = DialogController::instanceOrNull())
        controller->forgetDialog(*this);
}

}  // namespace sl
