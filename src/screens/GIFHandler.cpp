/*
 * Cycles the node's Image, added if absent, through the sprites and ends only when the list is
 * found empty.
 */
#include "screens/GIFHandler.h"

#include "platform/core/Node.h"
#include "platform/render/Image.h"

namespace sl {

Routine GIFHandler::playLoadingImage() {
    Image* image = node().getComponent<Image>();
    if (!image) image = &node().addComponent<Image>();
    while (!loadingImageList.empty()) {
        // Wraps at the end, and also when the list shrank during the wait.
        if (curIndex >= static_cast<int>(loadingImageList.size()) || curIndex < 0) curIndex = 0;
        image->setSprite(loadingImageList[static_cast<std::size_t>(curIndex)]);
        co_await Seconds{nextImageTime};
        curIndex += 1;
    }
}

}  // namespace sl
