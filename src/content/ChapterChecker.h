#pragma once
// A development check of what a chapter script needs, written to the log: the player's and
// the other characters' templates ("myChar_" / "char_" + char_id) and the backgrounds. With a
// package set it also names what the package lacks.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/package/Package.h"
#include "story/ChapterScript.h"

namespace sl {

class Node;

class ChapterChecker : public Component {
  public:
    Node* myCharShowCaseTransform = nullptr;
    Node* NPCCharShowCaseTransform = nullptr;
    Node* BGShowCaseTransform = nullptr;
    // Optional: the book package to look the needs up in.
    std::shared_ptr<Package> ResourcesBundle;

    void ValidationRequiredResources(const ChapterScript* script);
    bool CheckPlayerDialogs(const std::vector<const ActionList*>& rows);
    bool CheckNPCDialogs(const std::vector<const ActionList*>& rows);
    bool CheckBGTextures(const std::vector<ActionList>& rows);

  private:
    bool checkCharacters(const std::vector<const ActionList*>& rows, const char* prefix);
    void lookUp(AssetKind kind, const std::string& name) const;
};

}  // namespace sl
