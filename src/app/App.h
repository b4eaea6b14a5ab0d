#pragma once
// The game program: makes the engine and its services from the settings and runs frames.
#include "app/Settings.h"

namespace sl {

// Returns the process exit code.
int runApp(const Settings& settings);

}  // namespace sl
