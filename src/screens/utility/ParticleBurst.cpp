/*
 * Emits a burst of images that fly out from the node's origin in random directions while shrinking
 * and fading. Each particle is a child node driven by three tweens of equal length, and it removes
 * itself when its movement ends.
 */
#include "screens/utility/ParticleBurst.h"

#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/tween/TweenManager.h"

namespace sl {

void ParticleBurst::Emit(int count) {
    // Loaded once per burst and shared by all its particles.
    TextureRef picture =
        engine().service<Renderer>().loadTexture(FontLibrary::assetFolder() + "/" + sprite);
    std::uniform_real_distribution<float> angle(0, 2 * std::numbers::pi_v<float>);
    std::uniform_real_distribution<float> reach(0.5f, 1.0f);
    auto& tweens = engine().service<TweenManager>();
    for (int i = 0; i < count; ++i) {
        Node& particle = node().createChild("particle");
        particle.setSize({size, size});
        auto& image = particle.addComponent<Image>(Sprite(picture));
        // Keeps the particles from catching taps meant for what lies under them.
        image.setRaycastTarget(false);
        // Each particle travels between half and all of the distance: with distance 100, angle 0
        // and reach 0.5 it ends at (50, 0).
        float a = angle(random_), r = distance * reach(random_);
        tweens.moveLocal(particle, Vec2{std::cos(a) * r, std::sin(a) * r}, lifetime)
            .setEase(Ease::outCubic)
            .onComplete([&particle] { particle.destroy(); });
        tweens.scale(particle, Vec2{0.3f, 0.3f}, lifetime).setEase(Ease::inQuad);
        color(tweens, image, {1, 1, 1, 0}, lifetime).setEase(Ease::inQuad);
    }
}

}  // namespace sl
