#pragma once
// Brings a character to life: finds its switchable parts by the naming convention of its
// nodes (see VariantName.h) and switches a part from one variant to another with a short
// cross-fade — expressions ("emotion"), the background card ("char_bg"), an extra face
// overlay ("extraface") or any other part by name.
//
// A switch shows its target at once as the part's active variant: the target is drawn on top
// and fades in over 0.2 s (alpha group), then the previous variant fades out over 0.2 s and is
// switched off. A target without an alpha group is switched on at once; a part with no active
// variant simply shows the target. Parts are found when the handler wakes (or first used) and
// again for subtrees added with loopThroughAllChild.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "characters/DestroyWatch.h"
#include "platform/core/Component.h"

namespace sl {

class AlphaGroup;
class Node;

class CharacterHandler : public Component, public DestroyListener {
  public:
    static constexpr std::string_view partIDRegex = "_[0-9]{1,2}$";
    static constexpr double fadeDuration = 0.2;
    static constexpr std::string_view emotionPart = "emotion";
    static constexpr std::string_view backgroundPart = "char_bg";
    static constexpr std::string_view extrafacePart = "extraface";

    struct PartVariant {
        int ID = 0;
        Node* PartTransform = nullptr;
    };

    class Part {
      public:
        explicit Part(std::string name) : PartName(std::move(name)) {}
        std::string PartName;
        std::vector<PartVariant> PartVariantList;  // in the order found
        // The variant on show, or null.
        const PartVariant* ActiveVariant() const;
        // The last variant with the id, or null.
        const PartVariant* findVariant(int id) const;

      private:
        friend class CharacterHandler;
        Node* active_ = nullptr;
    };

    class PartList {
      public:
        std::vector<Part> parts;
        // The last part with the name, or null.
        Part* operator[](std::string_view name);
        const Part* operator[](std::string_view name) const;
        // The part of that name, added when there is none yet.
        Part& set(std::string_view name);
    };

    ~CharacterHandler() override;

    const PartList& AppearanceParts();

    void ChangeEmotion(int id) { ChangeAppearanceVariant(emotionPart, id); }
    void ChangeBackGroundImage(int id) { ChangeAppearanceVariant(backgroundPart, id); }
    void ChangeExtraface(int id) { ChangeAppearanceVariant(extrafacePart, id); }
    // A part or id the character lacks does nothing.
    void ChangeAppearanceVariant(std::string_view partName, int id);

    // Registers the variants below the node (depth first, children in order; the node itself
    // is not looked at).
    void loopThroughAllChild(Node& node);

    // Where a part's variant nodes live: the parent of the active variant's node, or of any
    // variant's node when none is active; null when the part has no variant.
    Node* variantContainer(std::string_view partName);
    // Stops the part's fades, switches its variant nodes off and destroys them, and empties
    // its variant list (used when a whole part is replaced).
    void discardVariants(std::string_view partName);

    void onWatchedDestroyed(const void* nodeOrComponent) override;

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    // A variant fading in whose switch still has to switch the previous variant off.
    struct PendingSwitch {
        Node* activating;
        Node* previous;
    };

    void ensureRegistered();
    void registerTree(Node& node);
    void registerVariant(Node& node);
    void dropDestroyedVariants();
    void changeActiveVariant(Part& part, int id);
    void activate(Node& target, Node* previous);
    void deactivate(Node& node);
    // Stops a fade on the node's group; a fade-in it stops still switches its previous variant
    // off. True when a fade was running.
    bool stopFade(AlphaGroup& group, Node& node);
    // The activation of the node is over: its switch's previous variant goes off, unless that
    // is on show again.
    void resolvePending(Node& activating);
    bool isActiveVariantNode(const Node* node) const;

    PartList parts_;
    std::vector<PendingSwitch> pending_;
    bool registered_ = false;
    // Callbacks of running fades reach the handler only while it lives.
    std::shared_ptr<CharacterHandler*> self_ = std::make_shared<CharacterHandler*>(this);
};

}  // namespace sl
