#pragma once
// A character for a scene where the back button does nothing: after 10, 50, 100 and 150
// presses it pops up with a short monologue in a speech bubble, changing expression as it
// talks. After the last one it counts no more.
#include <array>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace sl {

class AlphaGroup;
class CharacterHandler;
class GenericMessageBox;

class BackPressMascot : public Component {
  public:
    static constexpr std::array<int, 4> countLimit{10, 50, 100, 150};
    static constexpr const char* speakerName = "Pib";

    // --- scene settings ---
    CharacterHandler* mascotCharacter = nullptr;
    GenericMessageBox* message = nullptr;  // its node carries an alpha group
    // The mascot's own alpha group, when it pops up with its bubble (optional).
    AlphaGroup* figure = nullptr;
    // Presses while a popup is open or the game is paused do not count (the currency bar
    // knows); none by default.
    std::function<bool()> pressesIgnored;

    int count() const { return count_; }
    bool triggered() const { return triggered_; }
    void onBackButtonPressed();

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    Routine monologue(int number);

    int count_ = 0;
    bool triggered_ = false;
    RoutineHandle running_;
};

}  // namespace sl
