#pragma once
// Fills a text label with the localized text of its key when it is first enabled. A label
// whose key is missing keeps the text it was placed with; a filled label is never refreshed.
#include <string>

#include "platform/core/Component.h"

namespace sl {

class RichTextLabel;

class LocalizatedUIText : public Component {
  public:
    LocalizatedUIText() = default;
    explicit LocalizatedUIText(std::string key) : LocalizationTextKey(std::move(key)) {}

    // The label to fill; the node's own label when not set.
    RichTextLabel* text = nullptr;
    std::string LocalizationTextKey;

    bool localizated() const { return localizated_; }
    void UpdateToLocalizatedValue();

  protected:
    void onEnable() override;

  private:
    bool localizated_ = false;
};

}  // namespace sl
