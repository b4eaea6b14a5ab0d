/*
 * Switches a character's looks by keeping, for each named part, a list of variant nodes and a
 * pointer to the one on show. A walk over the node tree fills the lists; destroy notices and a
 * sweep after each walk take dead nodes out. A switch moves the pointer first, then runs a fade-in
 * whose end starts the old node's fade-out. The pending list links the two fades, so code that
 * stops a fade-in must also settle or drop its entry.
 */
#include "characters/CharacterHandler.h"

#include <algorithm>

#include "characters/CharacterDressUp.h"
#include "characters/NodeTag.h"
#include "characters/VariantName.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"

namespace sl {

// --- parts ---

const CharacterHandler::PartVariant* CharacterHandler::Part::ActiveVariant() const {
    if (!active_) return nullptr;
    for (const PartVariant& v : PartVariantList)
        if (v.PartTransform == active_) return &v;
    return nullptr;
}

const CharacterHandler::PartVariant* CharacterHandler::Part::findVariant(int id) const {
    // Two names can give one id: emotion_1 and emotion_01 are both variant 1 of emotion, and the
    // one registered later is found first.
    for (auto it = PartVariantList.rbegin(); it != PartVariantList.rend(); ++it)
        if (it->ID == id) return &*it;
    return nullptr;
}

CharacterHandler::Part* CharacterHandler::PartList::operator[](std::string_view name) {
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        if (it->PartName == name) return &*it;
    return nullptr;
}

const CharacterHandler::Part* CharacterHandler::PartList::operator[](std::string_view name) const {
    return const_cast<PartList&>(*this)[name];
}

CharacterHandler::Part& CharacterHandler::PartList::set(std::string_view name) {
    if (Part* found = (*this)[name]) return *found;
    // Adding may move the whole vector, so references and pointers to other parts must not be kept
    // across this call.
    return parts.emplace_back(std::string(name));
}

// --- lifetime ---

CharacterHandler::~CharacterHandler() {
    DestroyWatch::remove(*this);
}

void CharacterHandler::awake() {
    ensureRegistered();
}

void CharacterHandler::onDestroy() {
    DestroyWatch::remove(*this);
    self_.reset();
}

const CharacterHandler::PartList& CharacterHandler::AppearanceParts() {
    ensureRegistered();
    return parts_;
}

void CharacterHandler::ensureRegistered() {
    if (registered_) return;
    // Set before the walk, because loopThroughAllChild calls back here and would otherwise recurse
    // without end.
    registered_ = true;
    DestroyWatch::add(*this);
    if (NodeTag::hasTag(node(), MYCHARACTER_TAG) && !node().getComponent<CharacterDressUp>())
        node().addComponent<CharacterDressUp>();
    loopThroughAllChild(node());
}

// --- registering ---

void CharacterHandler::loopThroughAllChild(Node& root) {
    ensureRegistered();
    for (const auto& child : root.children()) registerTree(*child);
    dropDestroyedVariants();
}

void CharacterHandler::registerTree(Node& at) {
    registerVariant(at);
    for (const auto& child : at.children()) registerTree(*child);
}

void CharacterHandler::registerVariant(Node& at) {
    std::optional<VariantName> name = parseVariantName(at.name());
    if (!name) return;
    Part& part = parts_.set(name->partName);
    // Compared by node, not by id, so walking a subtree again adds no second entry and leaves
    // active_ alone.
    for (const PartVariant& v : part.PartVariantList)
        if (v.PartTransform == &at) return;
    part.PartVariantList.push_back({name->id, &at});
    if (at.activeSelf()) part.active_ = &at;
}

void CharacterHandler::dropDestroyedVariants() {
    for (Part& part : parts_.parts) {
        std::erase_if(part.PartVariantList, [](const PartVariant& v) {
            return !v.PartTransform || v.PartTransform->isDestroyed();
        });
        if (part.active_ && !part.ActiveVariant()) part.active_ = nullptr;
    }
}

void CharacterHandler::onWatchedDestroyed(const void* gone) {
    for (Part& part : parts_.parts) {
        std::erase_if(part.PartVariantList,
                      [gone](const PartVariant& v) { return v.PartTransform == gone; });
        if (part.active_ == gone) part.active_ = nullptr;
    }
    std::erase_if(pending_, [gone](const PendingSwitch& p) {
        return p.activating == gone || p.previous == gone;
    });
}

// --- switching ---

void CharacterHandler::ChangeAppearanceVariant(std::string_view partName, int id) {
    ensureRegistered();
    if (Part* part = parts_[partName]) changeActiveVariant(*part, id);
}

void CharacterHandler::changeActiveVariant(Part& part, int id) {
    const PartVariant* target = part.findVariant(id);
    if (!target || !target->PartTransform) return;
    const PartVariant* active = part.ActiveVariant();
    if (active && active->ID == id) return;
    Node* previous = part.active_;
    Node& next = *target->PartTransform;
    // Set before activate, which may settle the switch at once: resolvePending leaves on a node
    // that is still some part's active one, so with the old value the previous variant would not
    // go off.
    part.active_ = &next;
    activate(next, previous);
}

void CharacterHandler::activate(Node& target, Node* previous) {
    target.setAsLastSibling();
    AlphaGroup* group = target.getComponent<AlphaGroup>();
    // A fade still running on the target (say, its own fade-out) would hide it again.
    if (group) stopFade(*group, target);
    // Recorded after stopFade, which would otherwise settle this new entry before the target has
    // appeared.
    if (previous && previous != &target) pending_.push_back({&target, previous});
    if (!group) {
        target.setActive(true);
        resolvePending(target);
        return;
    }
    // Happens when going 1, 2, 1 quickly: variant 1 is still fully visible, since 2 was only
    // fading in. Restarting from alpha 0 would make it blink, so 2 starts fading out at once.
    if (target.activeSelf() && group->alpha() >= 1) {
        resolvePending(target);
        return;
    }
    target.setActive(true);
    group->setAlpha(0);
    // onDestroy resets self_, so a fade that ends later fails to lock and leaves the handler
    // alone.
    std::weak_ptr<CharacterHandler*> self = self_;
    fade(engine().service<TweenManager>(), *group, 1, fadeDuration).onComplete([self, &target] {
        if (auto handler = self.lock()) (*handler)->resolvePending(target);
    });
}

void CharacterHandler::resolvePending(Node& activating) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const PendingSwitch& p) { return p.activating == &activating; });
    if (it == pending_.end()) return;
    // Copied and erased before deactivate, which can call resolvePending again and change the
    // vector under the iterator.
    Node* previous = it->previous;
    pending_.erase(it);
    // In the quick 1, 2, 1 case, stopping the fade-in of 2 settles its entry with previous 1; 1 is
    // on show again, so it stays.
    if (previous && !isActiveVariantNode(previous)) deactivate(*previous);
}

void CharacterHandler::deactivate(Node& gone) {
    AlphaGroup* group = gone.getComponent<AlphaGroup>();
    if (!group) {
        resolvePending(gone);
        gone.setActive(false);
        return;
    }
    // Also settles a switch still waiting on this node: going 1, 2, 3 where 3 has no alpha group,
    // 2 goes off in mid-fade and sends 1 off with it.
    stopFade(*group, gone);
    group->setAlpha(1);
    fade(engine().service<TweenManager>(), *group, 0, fadeDuration).onComplete([&gone] {
        gone.setActive(false);
    });
}

bool CharacterHandler::stopFade(AlphaGroup& group, Node& at) {
    const bool running = engine().service<TweenManager>().kill(&group) > 0;
    resolvePending(at);
    return running;
}

bool CharacterHandler::isActiveVariantNode(const Node* at) const {
    return std::any_of(parts_.parts.begin(), parts_.parts.end(),
                       [at](const Part& p) { return p.active_ == at; });
}

// --- replacing a whole part ---

Node* CharacterHandler::variantContainer(std::string_view partName) {
    ensureRegistered();
    const Part* part = parts_[partName];
    if (!part) return nullptr;
    if (part->active_) return part->active_->parent();
    for (const PartVariant& v : part->PartVariantList)
        if (v.PartTransform) return v.PartTransform->parent();
    return nullptr;
}

void CharacterHandler::discardVariants(std::string_view partName) {
    ensureRegistered();
    Part* part = parts_[partName];
    if (!part) return;
    // Moved out first, so destroy notices that erase from the part's list cannot disturb the loop
    // below.
    std::vector<PartVariant> variants = std::move(part->PartVariantList);
    part->PartVariantList.clear();
    part->active_ = nullptr;
    TweenManager& tweens = engine().service<TweenManager>();
    for (const PartVariant& v : variants) {
        Node* at = v.PartTransform;
        if (!at) continue;
        std::erase_if(pending_, [at](const PendingSwitch& p) {
            return p.activating == at || p.previous == at;
        });
        // The fade-out's completion refers to the node, so the fade must end before the node does.
        if (auto* group = at->getComponent<AlphaGroup>()) tweens.kill(group);
        at->setActive(false);
        at->destroy();
    }
}

}  // namespace sl
