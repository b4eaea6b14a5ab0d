#pragma once
// The artists' resource check: `storyloom --check PACKAGE --chapter N` loads everything
// chapter N of a package file needs, as the gameplay scene would, and shows it on the
// resource showcase: every character cycling through its expressions and cards, every
// background beside them. Headless it runs one whole cycle and ends.
//
// Exit codes: 0 every resource loaded; 2 the package cannot be opened; 3 the chapter cannot
// be read; 9 resources are missing (each is named on standard error).
namespace sl {

class Engine;
struct Settings;

int runCheckMode(Engine& engine, const Settings& settings);

}  // namespace sl
