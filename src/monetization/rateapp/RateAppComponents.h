#pragma once
// The rate prompt as templates name it:
//   RateAppDialogHandler  prompt (the node with the prompt's alpha group), rateButton,
//                         skipButton (paths); appPackageName, storeLinkForm (settings whose
//                         defaults are the handler's)
#include "platform/template/ComponentRegistry.h"

namespace sl {

void registerRateAppComponents(ComponentRegistry& registry = ComponentRegistry::global());

}  // namespace sl
