#pragma once
// The rate prompt's component as templates name it:
//   RateAppDialogHandler  prompt (the node with the alpha group that is shown), title,
//                         message, rateButton, skipButton (paths from the component's node;
//                         the buttons' labels are their "label" children); appPackageName,
//                         storeLinkForm ("{package}" stands for the identifier)
#include "platform/template/ComponentRegistry.h"

namespace sl {

void registerRateAppComponents(ComponentRegistry& registry);

}  // namespace sl
