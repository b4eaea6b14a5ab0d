#pragma once
// The settings dialog: the player's id, the music and sound switches, the help page, and
// social login and logout (a login restarts at "SplashScene", which signs in with the id).
#include <string_view>

#include "platform/render/Sprite.h"
#include "screens/system/SystemDialog.h"

namespace sl {

class Image;
class Node;
class RichTextLabel;

class SettingDialog : public SystemDialog {
  public:
    static constexpr std::string_view type = "SettingDialog";
    static constexpr double animationLength = 0.3;
    std::string_view dialogType() const override { return type; }

    Image* BGMBtn = nullptr;
    Image* SFXBtn = nullptr;
    RichTextLabel* IDText = nullptr;
    RichTextLabel* FacebookBtnText = nullptr;
    Image* FacebookBtn = nullptr;
    Node* logoutIconObj = nullptr;
    Sprite sprite_BGMOn, sprite_BGMOff, sprite_SFXOn, sprite_SFXOff, sprite_FacebookLogin, sprite_FacebookLogout;
    bool isShowSettingDialog = false;

    bool isLoggedInFacebook() const;
    void OpenDialog() override;
    void CloseDialog() override;
    void ToggleSFX();
    void ToggleBGM();
    void ShowHelp();
    void LoginoutFacebook();

  protected:
    void awake() override;

  private:
    void refreshSoundButtons();
    void refreshLoginButton();
    void logIn();
    void logOut();
    Routine waitForLogout();
};

}  // namespace sl
