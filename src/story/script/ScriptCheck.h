#pragma once
// Finds the rows of a script that cannot play as written. The loader logs them; the authoring
// tool's lint reports them. None of them stops a chapter: the interpreter has a rule for each.
#include <cstdint>
#include <string>
#include <vector>

namespace sl {

class ChapterScript;

struct ScriptProblem {
    int rowIndex = -1;
    int32_t des_id = 0;
    std::string text;
};

std::vector<ScriptProblem> checkScript(const ChapterScript& script);

}  // namespace sl
