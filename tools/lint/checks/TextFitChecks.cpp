// Text that cannot fit: a line whose text, at the smallest size the text is set to, still
// needs more room than its bubble has on screen; a name too wide for its plate; a choice too
// long for its button; a question, caption, chapter-end text or banner taller than its box.
// The game still shows all of it, past the edge: the author shortens it or splits it over rows.
// Each is measured by the game's own bubbles, buttons and labels, laid out as the gameplay
// scene lays them out, so the fonts and the fitting rules are the game's. A line that names
// the player is measured with the longest name the player may type.
#include <fmt/format.h>

#include "dialogs/AsideDialog.h"
#include "dialogs/ChatDialogSystem.h"
#include "dialogs/choices/TextChoiceButton.h"
#include "dialogs/im/IMDialogSystem.h"
#include "dialogs/imagechoice/ImageChoiceDialog.h"
#include "dialogs/interactive/CGInteractiveDialog.h"
#include "dialogs/notices/CompleteDialog.h"
#include "dialogs/notices/NameRules.h"
#include "dialogs/notices/RelationshipDialog.h"
#include "platform/core/Node.h"
#include "platform/richtext/RichTextLabel.h"
#include "story/script/ChapterScript.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxPool.h"
#include "text/markup/MessageBoxText.h"
#include "text/markup/PlayerName.h"
#include "tools/lint/LintCheck.h"
#include "tools/lint/PresenterStage.h"

namespace sl::tools::checks {
namespace {

// Less than a pixel past the edge is rounding, not an overflow.
constexpr float slack = 0.5f;

// A text a presenter sets on a label of its own rather than in a bubble: through the story's
// text (`story`, which may shrink it) or straight on the label (`plain`).
struct OwnText {
    MessageBoxText* story = nullptr;
    RichTextLabel* plain = nullptr;
    std::string text;
    std::string_view field;  // the line's field it comes from
    std::string_view what;   // what the author knows it as
};

// Where a line shows: its bubble (lent by a pool, or the presenter's own), the title it
// carries, the buttons its choices get, and the texts on the presenter's own labels.
struct Shown {
    MessageBoxPool* pool = nullptr;
    GenericMessageBox* box = nullptr;
    std::string title;
    const TextChoiceTemplates* choices = nullptr;
    std::vector<OwnText> texts;
};

Shown whereShown(Dialog* presenter, const DialogActionType& line) {
    if (auto* chat = dynamic_cast<ChatDialogSystem*>(presenter))
        return {chat->BoxPool, nullptr, chat->getDialogTitle(line), &chat->choiceTemplates, {}};
    if (auto* im = dynamic_cast<IMDialogSystem*>(presenter))
        return {im->BoxPool, nullptr, im->getDialogTitle(line), &im->choiceTemplates, {}};
    if (auto* aside = dynamic_cast<AsideDialog*>(presenter))
        return {nullptr, aside->MessageBox, line.title, nullptr, {}};
    Shown shown;
    if (auto* pictures = dynamic_cast<ImageChoiceDialog*>(presenter))
        shown.texts = {{pictures->contentText, nullptr, line.content, "content", "question"}};
    if (auto* cg = dynamic_cast<CGInteractiveDialog*>(presenter))
        shown.texts = {{cg->contentText, nullptr, line.content, "content", "caption"}};
    if (auto* end = dynamic_cast<CompleteDialog*>(presenter))
        shown.texts = {{end->titleText, nullptr, line.title, "title", "chapter-end title"},
                       {end->contentText, nullptr, line.content, "content", "chapter-end text"}};
    if (auto* banner = dynamic_cast<RelationshipDialog*>(presenter))
        shown.texts = {{nullptr, banner->MessageText, line.content, "content", "banner text"}};
    return shown;
}

// The longest name the name entry takes, of the widest letter it takes in the game's font
// ("Œ", wider than "W"): a line that names the player must fit whatever name they type.
const std::string& longestPlayerName() {
    static const std::string name = [] {
        std::string n;
        for (size_t i = 0; i < NameRules::maxNameLength; ++i) n += "\u0152";
        return NameRules::filterName(n);
    }();
    return name;
}

// The line as the player reads it once the longest name is in it.
DialogActionType withLongestName(DialogActionType line) {
    line.content = withPlayerName(line.content, longestPlayerName());
    for (TextChoice& choice : line.text_choice)
        choice.choice_content = withPlayerName(choice.choice_content, longestPlayerName());
    return line;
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

// The height the text takes on its label and the most its box gives it, as the presenter sets
// it; {0, 0} when the presenter has no such label.
struct Height {
    float needed = 0;
    float room = 0;
};

Height measure(const OwnText& own) {
    if (own.story) {
        RichTextLabel* label = own.story->TextLabel();
        if (!label) return {};
        own.story->ShowText(own.text);
        Height h{own.story->PreferedHeight(),
                 own.story->maxHeight > 0 ? own.story->maxHeight : label->node().size().y};
        own.story->HideText();
        return h;
    }
    if (!own.plain) return {};
    own.plain->setText(own.text);
    Height h{own.plain->preferredSize(own.plain->node().size().x).y, own.plain->node().size().y};
    own.plain->setText("");
    return h;
}

void checkOwnText(const OwnText& own, Report& report) {
    if (own.text.empty()) return;
    Height h = measure(own);
    if (h.needed > h.room + slack)
        report.add(lineField(own.field),
                   fmt::format("the {} does not fit its box on screen: it needs {:.0f} units of "
                               "height and the box has {:.0f}; shorten it",
                               own.what, h.needed, h.room));
}

}  // namespace

void textThatFits(const ChapterLintInput& in, std::vector<ScriptProblem>& out) {
    if (!in.stage) return;
    const auto& rows = in.script.Script().actionList;
    for (size_t i = 0; i < rows.size(); ++i) {
        const DialogActionType* written = rows[i].action.line();
        if (!written) continue;
        DialogActionType line = withLongestName(*written);
        Shown shown = whereShown(in.stage->presenterFor(line), line);
        Report report(in, out, static_cast<int>(i));
        MessageBox* lent = shown.pool ? shown.pool->GetMessageBox() : nullptr;
        if (auto* bubble = lent ? dynamic_cast<GenericMessageBox*>(lent) : shown.box)
            checkBubble(*bubble, line, shown.title, report);
        if (lent) shown.pool->ReturnMessageBox(lent);
        if (shown.choices) checkChoices(*shown.choices, *in.stage, rows[i], line, report);
        for (const OwnText& own : shown.texts) checkOwnText(own, report);
    }
    in.stage->clearScratch();
}

}  // namespace sl::tools::checks
