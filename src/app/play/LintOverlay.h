#pragma once
// A panel over the play that lists a chapter's problems (one per line, as lint prints them),
// so that an author who broke the chapter while it plays sees why it did not reload. The play
// behind it goes on with the last chapter that read well.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/Diagnostic.h"

namespace sl {

class RichTextLabel;

class LintOverlay : public Component {
  public:
    // Lines past this many are counted, not shown.
    static constexpr std::size_t maxLines = 12;

    void show(const Diagnostics& problems);
    void hide();
    bool shown() const;
    const std::string& text() const { return text_; }

  protected:
    void awake() override;

  private:
    Node* panel_ = nullptr;
    RichTextLabel* label_ = nullptr;
    std::string text_;
};

}  // namespace sl
