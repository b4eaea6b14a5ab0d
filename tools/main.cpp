// storyloom-tool: authoring verbs (pack, lint, graph, explore, strings). Each verb lives in its own library.
#include <CLI/CLI.hpp>

#include "tools/explore/ExploreCommand.h"
#include "tools/graph/GraphCommand.h"
#include "tools/lint/LintCommand.h"
#include "tools/pack/PackCommand.h"
#include "tools/strings/StringsCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Storyloom authoring tools"};
    app.require_subcommand(1);
    int exitCode = 0;
    sl::tools::addPackCommand(app, exitCode);
    sl::tools::addLintCommand(app, exitCode);
    sl::tools::addGraphCommand(app, exitCode);
    sl::tools::addExploreCommand(app, exitCode);
    sl::tools::addStringsCommand(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    return exitCode;
}
