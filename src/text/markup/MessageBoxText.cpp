/*
 * ShowText prepares and measures the whole text, empties the label, then starts doShowText, which
 * fills it again segment by segment. reveal_ holds the running routine, and showCount_ tells a
 * newer ShowText from the one that started it. The segments are member data that the routine reads
 * between waits, so a reveal must be stopped before they are rebuilt.
 */
#include "text/markup/MessageBoxText.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/richtext/RichTextLabel.h"
#include "text/markup/PlayerName.h"
#include "text/markup/TextFit.h"
#include "text/markup/TextProcessor.h"
#include "text/markup/TextScan.h"

namespace sl {

void MessageBoxText::awake() {
    if (!messageText) messageText = node().getComponent<RichTextLabel>();
}

RichTextLabel* MessageBoxText::TextLabel() {
    if (!messageText) messageText = node().getComponent<RichTextLabel>();
    return messageText;
}

bool MessageBoxText::isRevealing() const {
    // The handle can outlive its routine when a reveal ends within its first step, so a valid
    // handle alone does not mean running.
    return reveal_.valid() && Engine::current().routines().isRunning(reveal_);
}

void MessageBoxText::stopReveal() {
    if (reveal_.valid()) stopRoutine(reveal_);
    reveal_ = {};
}

// A label switched off loses its routines; forget the handle with them.
void MessageBoxText::onDisable() {
    reveal_ = {};
}

void MessageBoxText::ShowText(std::string content, std::function<void()> callback) {
    RichTextLabel* label = TextLabel();
    if (!label) {
        logError("MessageBoxText on \"{}\" has no label", node().path());
        if (callback) callback();  // nothing to reveal: the story must not wait for it
        return;
    }
    stopReveal();
    // The name goes in first, since the segment offsets computed below index the text as it stands
    // afterwards.
    content = substitutePlayerName(std::move(content));
    scanTextTags(content, textTags_);
    buildTextSegments(content, textTags_, textProcessors, textSegments_, displayText_);

    label->setText(displayText_);
    if (maxHeight > 0) {
        // Remembered before the first shrink; otherwise a long text's reduced size would become
        // the starting size for the next one.
        if (baseFontSize_ < 0) baseFontSize_ = label->settings().fontSize;
        TextFit::shrinkToHeight(*label, baseFontSize_, maxHeight);
    }
    preferedHeight_ = label->preferredHeight();
    label->setText("");

    std::uint64_t show = ++showCount_;
    if (!isActiveAndEnabled()) {
        // No routine can run on a switched-off label: show the text whole, never a dead end.
        label->setText(displayText_);
        label->setMaxVisibleCharacters(RichTextLabel::showAll);
        if (callback) callback();
        return;
    }
    RoutineHandle handle = startRoutine(doShowText(std::move(content), std::move(callback)));
    // A callback that ran inside the first step may have shown another text already.
    if (show == showCount_) reveal_ = handle;
}

void MessageBoxText::HideText() {
    stopReveal();
    if (RichTextLabel* label = TextLabel()) label->setText("");
}

// Takes its arguments by value, since it can go on after ShowText has returned.
Routine MessageBoxText::doShowText(std::string content, std::function<void()> callback) {
    RichTextLabel& label = *messageText;
    label.setText("");
    label.setMaxVisibleCharacters(RichTextLabel::showAll);
    label.forceMeshUpdate();
    for (std::size_t k = 0; k < textSegments_.size(); ++k) {
        const TextSegment& segment = textSegments_[k];
        std::string text = content.substr(static_cast<std::size_t>(segment.StartIndex),
                                          static_cast<std::size_t>(segment.Length));
        if (!segment.ActiveProcessors.empty()) {
            // Processors are not combined: when several are active, the first in the list alone
            // handles the segment.
            const TextProcess& innermost = segment.ActiveProcessors.front();
            co_await innermost.Processor->doProcessText(label, std::move(text), innermost.Arg);
        } else if (defaultProcessor) {
            co_await defaultProcessor->doProcessText(label, std::move(text), "");
        } else {
            label.appendText(text);
        }
    }
    // Cleared before the callback, which may call ShowText: its stopReveal must not stop the
    // routine that is still running the callback.
    reveal_ = {};
    if (callback) callback();
}

}  // namespace sl
