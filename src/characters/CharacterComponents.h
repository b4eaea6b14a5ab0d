#pragma once
// The character components templates name, registered by type name:
//   "CharacterHandler"  (no settings)
//   "CharacterDressUp"  (no settings; its slots are found by their paths)
//   "NodeTag"           {"tag": "myCharacter"}
#include "platform/template/ComponentRegistry.h"

namespace sl {

void registerCharacterComponents(ComponentRegistry& registry = ComponentRegistry::global());

}  // namespace sl
