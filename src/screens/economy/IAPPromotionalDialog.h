#pragma once
// The offers popup that opens by itself when the server says the player lacks keys
// ("Currency.NotEnoughKey") or diamonds ("Currency.NotEnoughGem"): the key or diamond offer
// (or, for 7 days after the first shortage, the first-time combo) with a line saying what is
// missing, and a way on to the whole store.
#include <string_view>

#include "screens/system/PopupDialog.h"

namespace sl {

class Node;

class IAPPromotionalDialog : public PopupDialog {
  public:
    static constexpr std::string_view type = "IAPPromotionalDialog";
    std::string_view popupType() const override { return type; }

    Node* ComboOfferObject = nullptr;
    Node* GemOfferObject = nullptr;
    Node* KeyOfferObject = nullptr;
    Node* NoGemTextObject = nullptr;
    Node* NoKeyTextObject = nullptr;
    bool isShowDialog = false;

    void OpenPopup() override;
    void ClosePopup() override;
    void MoreOfferBtn();

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void onShortage(Node* offer, Node* text);
    void hideAll();
};

}  // namespace sl
