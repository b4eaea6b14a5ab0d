#pragma once
// The shelf's art lives in the "master" package, loaded by start-up before the home scene.
#include <memory>
#include <string_view>

#include "platform/render/Sprite.h"

namespace sl {

class Package;
class Image;

// The loaded "master" package, or null.
std::shared_ptr<Package> loadedMasterBundle();
// Puts the picture on the image; false (and the image left empty) when the package lacks it.
bool showMasterPicture(Package& master, std::string_view name, Image& image);

}  // namespace sl
