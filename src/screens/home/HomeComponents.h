#pragma once
// The home screen's components, by the type names its templates use.
#include "platform/core/Result.h"
#include "platform/template/ComponentRegistry.h"

namespace sl {

class Scene;

void registerHomeComponents(ComponentRegistry& registry = ComponentRegistry::global());

// The chapter information dialog among the system dialogs ("SystemCanvas") and the reset popup
// among the popups ("PopupCanvas"), both hidden; the economy's layers must be there first.
Status addHomeDialogs(Scene& scene);

}  // namespace sl
