#pragma once
// The screen transition on the story camera. While enabled, the rendered frame passes through
// a full-screen cover whose one parameter (`_Cutoff`, 0..1) says how much is covered; while
// disabled the frame passes unchanged. Each fade enables it when it starts and disables it
// when it ends. Several fades may run at once: the last to write the cover in a frame wins.
#include <functional>

#include "platform/core/Component.h"

namespace sl {

class CoverEffect;

class CameraEffect : public Component {
  public:
    // How long a finished fade-in keeps the screen covered before it lets go.
    static constexpr double fadeInHold = 1.0;

    // The renderer's full-screen cover that draws the transition; none: frames pass unchanged.
    void setTransitionMaterial(CoverEffect* cover);
    CoverEffect* TransitionMaterial() const { return cover_; }

    float cutoff() const { return cutoff_; }
    void setCutoff(float cutoff);

    // Cover the screen over `duration` seconds, hold it covered for a second, then call back.
    void FadeIn(double duration, std::function<void()> OnComplete = {});
    // Uncover the screen over `duration` seconds, then call back.
    void FadeOut(double duration, std::function<void()> OnComplete = {});

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void showCover(bool shown);
    void startFade(bool fadeIn, double duration, std::function<void()> onComplete);
    Routine doFade(bool fadeIn, double duration, std::function<void()> onComplete);

    CoverEffect* cover_ = nullptr;
    float cutoff_ = 0;
};

}  // namespace sl
