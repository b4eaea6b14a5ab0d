/*
 * Looks up the loaded shelf art package and swaps a picture from it into an image through the
 * shared picture cache.
 */
#include "screens/home/MasterArt.h"

#include "content/AssetBundleManager.h"
#include "platform/core/Engine.h"
#include "platform/package/Package.h"
#include "platform/render/Image.h"
#include "platform/template/PictureCache.h"

namespace sl {

std::shared_ptr<Package> loadedMasterBundle() {
    return AssetBundleManager::Instance().GetLoadedBundle("master");
}

// Starts from a copy of the image's sprite so that only the texture changes. It is set even when
// null, so a reused image does not keep the previous book's picture.
bool showMasterPicture(Package& master, std::string_view name, Image& image) {
    Sprite sprite = image.sprite();
    sprite.texture = Engine::current().service<PictureCache>().texture(master, name);
    const bool found = sprite.texture != nullptr;
    image.setSprite(std::move(sprite));
    return found;
}

}  // namespace sl
