/*
 * Turns the command line into settings for runApp(), or into a message and exit code that end the
 * program.
 */
#include <iostream>

#include "app/App.h"
#include "app/Settings.h"

int main(int argc, char** argv) {
    auto parsed = sl::parseSettings(argc, argv);
    // Exit code 0 is no failure, so its message goes to standard output.
    if (auto* error = std::get_if<sl::SettingsError>(&parsed)) {
        (error->exitCode == 0 ? std::cout : std::cerr) << error->message << "\n";
        return error->exitCode;
    }
    return sl::runApp(std::get<sl::Settings>(parsed));
}
