// Text that cannot fit: a line whose text, at the smallest size the text is set to, still
// needs more room than its bubble has on screen; a name too wide for its plate; a choice too
// long for its button. The game still shows all of it, past the edge: the author shortens it or
// splits it over rows. Each is measured by the game's own bubbles and buttons, laid out as
// the gameplay scene lays them out, so the fonts and the fitting rules are the game's.
#include <fmt/format.h>

#include "dialogs/AsideDialog.h"
#include "dialogs/ChatDialogSystem.h"
#include "dialogs/choices/TextChoiceButton.h"
#include "dialogs/im/IMDialogSystem.h"
#include "platform/core/Node.h"
#include "platform/richtext/RichTextLabel.h"
#include "story/script/ChapterScript.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxPool.h"
#include "text/markup/MessageBoxText.h"
#include "tools/lint/LintCheck.h"
#include "tools/lint/PresenterStage.h"

namespace sl::tools::checks {
namespace {

// Less than a pixel past the edge is rounding, not an overflow.
constexpr float slack = 0.5f;

// Where a line shows: its bubble (lent by a pool, or the presenter's own), the title it
// carries, and the buttons its choices get.
struct Shown {
    MessageBoxPool* pool = nullptr;
    GenericMessageBox* box = nullptr;
    std::string title;
    const TextChoiceTemplates* choices = nullptr;
};

Shown whereShown(Dialog* presenter, const DialogActionType& line) {
    if (auto* chat = dynamic_cast<ChatDialogSystem*>(presenter))
        return {chat->BoxPool, nullptr, chat->getDialogTitle(line), &chat->choiceTemplates};
    if (auto* im = dynamic_cast<IMDialogSystem*>(presenter))
        return {im->BoxPool, nullptr, im->getDialogTitle(line), &im->choiceTemplates};
    if (auto* aside = dynamic_cast<AsideDialog*>(presenter))
        return {nullptr, aside->MessageBox, line.title, nullptr};
    return {};
}

class Report {
  public:
    Report(const ChapterLintInput& in, std::vector<ScriptProblem>& out, int row)
        : in_(in), out_(out), row_(row) {}
    void add(json::Path where, std::string text) {
        out_.push_back({Diagnostic::Kind::error, row_,
                        in_.script.Script().actionList[static_cast<size_t>(row_)].des_id,
                        std::move(where), std::move(text)});
    }

  private:
    const ChapterLintInput& in_;
    std::vector<ScriptProblem>& out_;
    int row_;
};

json::Path lineField(std::string_view field) {
    return {"action", "dialog", size_t{0}, std::string(field)};
}

void checkBubble(GenericMessageBox& box, const DialogActionType& line, const std::string& title,
                 Report& report) {
    box.Show(line.content, title);
    if (MessageBoxText* text = box.contentText;
        text && text->maxHeight > 0 && text->PreferedHeight() > text->maxHeight + slack)
        report.add(lineField("content"),
                   fmt::format("the line does not fit its bubble on screen: even at the smallest "
                               "text size it needs {:.0f} units of height and the bubble has "
                               "{:.0f}; shorten it or split it over rows",
                               text->PreferedHeight(), text->maxHeight));
    RichTextLabel* name = box.titleText ? box.titleText->TextLabel() : nullptr;
    if (name && !title.empty() && box.titleText->node().activeSelf()) {
        float needed = name->preferredWidth() + 2 * box.TitlePadding;
        float plate = box.titleText->node().size().x;
        if (needed > plate + slack)
            report.add(lineField("title"),
                       fmt::format("the name \"{}\" does not fit its name plate: even at the "
                                   "smallest text size it needs {:.0f} units of width and the "
                                   "plate has {:.0f}",
                                   title, needed, plate));
    }
    box.ClearContent();
}

void checkChoices(const TextChoiceTemplates& templates, PresenterStage& stage,
                  const ActionList& row, const DialogActionType& line, Report& report) {
    for (size_t c = 0; c < line.text_choice.size(); ++c) {
        const TextChoice& choice = line.text_choice[c];
        TextChoiceButton* button =
            templates.make(stage.scratch(), choice, row.des_id, "text_choice", "lint");
        RichTextLabel* label = button ? button->contentText : nullptr;
        if (!label) continue;
        float room = label->node().size().y;
        float needed = label->preferredSize(label->node().size().x).y;
        if (needed > room + slack)
            report.add({"action", "dialog", size_t{0}, "text_choice", c, "choice_content"},
                       fmt::format("text choice {} does not fit its button: even at the smallest "
                                   "text size it needs {:.0f} units of height and the button has "
                                   "{:.0f}; shorten it",
                                   choice.choice_id, needed, room));
    }
}

}  // namespace

void textThatFits(const ChapterLintInput& in, std::vector<ScriptProblem>& out) {
    if (!in.stage) return;
    const auto& rows = in.script.Script().actionList;
    for (size_t i = 0; i < rows.size(); ++i) {
        const DialogActionType* line = rows[i].action.line();
        if (!line) continue;
        Shown shown = whereShown(in.stage->presenterFor(line->type_id), *line);
        Report report(in, out, static_cast<int>(i));
        MessageBox* lent = shown.pool ? shown.pool->GetMessageBox() : nullptr;
        if (auto* bubble = lent ? dynamic_cast<GenericMessageBox*>(lent) : shown.box)
            checkBubble(*bubble, *line, shown.title, report);
        if (lent) shown.pool->ReturnMessageBox(lent);
        if (shown.choices) checkChoices(*shown.choices, *in.stage, rows[i], *line, report);
    }
    in.stage->clearScratch();
}

}  // namespace sl::tools::checks
