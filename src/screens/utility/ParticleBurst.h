#pragma once
// A small emitter: each particle is a sparkle that flies out from the node in a random
// direction, shrinking and fading, and is gone after `lifetime` seconds.
#include <random>
#include <string>

#include "platform/core/Component.h"

namespace sl {

class ParticleBurst : public Component {
  public:
    std::string sprite = "UI/sparkle.png";  // under the assets folder
    float size = 80;                         // of a particle, in canvas units
    float distance = 110;                    // how far one flies at most
    double lifetime = 0.5;

    void Emit(int count);

  private:
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace sl
