/*
 * Tracks open sessions in a map and the idle ones also in a list ordered by when they became idle.
 * An entry's idleAt points into that list only while its idle flag is set, so both change together
 * under the one mutex. The map holds weak pointers, so being registered does not keep a session
 * alive.
 */
#include "backend/http/ConnectionRegistry.h"

namespace sl::backend {

void ConnectionRegistry::add(const std::shared_ptr<HttpSession>& session) {
    std::lock_guard lock(mutex_);
    open_[session.get()].session = session;
}

void ConnectionRegistry::remove(const HttpSession* session) {
    std::lock_guard lock(mutex_);
    auto found = open_.find(session);
    if (found == open_.end()) return;
    if (found->second.idle) idle_.erase(found->second.idleAt);
    open_.erase(found);
}

void ConnectionRegistry::setIdle(const HttpSession* session, bool idle) {
    std::lock_guard lock(mutex_);
    auto found = open_.find(session);
    // Repeating the same state changes nothing, so a session stays in the list at most once and
    // keeps its place in the order.
    if (found == open_.end() || found->second.idle == idle) return;
    Entry& entry = found->second;
    if (idle)
        entry.idleAt = idle_.insert(idle_.end(), session);
    else
        idle_.erase(entry.idleAt);
    entry.idle = idle;
}

std::shared_ptr<HttpSession> ConnectionRegistry::takeOldestIdle() {
    std::lock_guard lock(mutex_);
    while (!idle_.empty()) {
        // at() finds the entry because remove() takes an idle session out of both containers under
        // the same lock.
        Entry& entry = open_.at(idle_.front());
        idle_.pop_front();
        entry.idle = false;
        if (auto session = entry.session.lock()) return session;
    }
    return nullptr;
}

std::vector<std::shared_ptr<HttpSession>> ConnectionRegistry::all() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<HttpSession>> out;
    out.reserve(open_.size());
    // Sessions already being destroyed are passed over, so the result can be shorter than size().
    for (auto& [key, entry] : open_)
        if (auto session = entry.session.lock()) out.push_back(std::move(session));
    return out;
}

std::size_t ConnectionRegistry::size() {
    std::lock_guard lock(mutex_);
    return open_.size();
}

}  // namespace sl::backend
