#pragma once
// A frame-by-frame animation on an image: shows each picture of the list for nextImageTime
// seconds, wrapping round, until stopped.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace sl {

class GIFHandler : public Component {
  public:
    std::vector<Sprite> loadingImageList;
    int curIndex = 0;
    double nextImageTime = 0.08;

    // The endless routine; start it on this component so that it ends with it.
    Routine playLoadingImage();
};

}  // namespace sl
