/*
 * Keeps a list of live stores and a back pointer in each, so whichever side is destroyed first
 * detaches itself from the other.
 */
#include "platform/prefs/PreferenceCommits.h"

#include <algorithm>

#include "platform/prefs/PreferenceStore.h"

namespace sl {

PreferenceCommits::~PreferenceCommits() {
    for (PreferenceStore* store : stores_) store->commits_ = nullptr;
}

void PreferenceCommits::add(PreferenceStore& store) {
    stores_.push_back(&store);
    store.commits_ = this;
}

void PreferenceCommits::remove(PreferenceStore& store) {
    std::erase(stores_, &store);
    store.commits_ = nullptr;
}

void PreferenceCommits::onLifecycle(Lifecycle moment) {
    // Each commit blocks until that store's changes are written or have failed.
    if (moment == Lifecycle::resume) return;
    for (PreferenceStore* store : stores_) store->commit();
}

}  // namespace sl
