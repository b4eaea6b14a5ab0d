#pragma once
// The open connections of the server, and which of them wait idle for a request, oldest
// first: at the cap the oldest idle one makes room for a newcomer, and a stop closes the idle
// ones at once. Every member is safe from any thread.
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace sl::backend {

class HttpSession;

class ConnectionRegistry {
  public:
    void add(const std::shared_ptr<HttpSession>& session);
    void remove(const HttpSession* session);
    void setIdle(const HttpSession* session, bool idle);

    // The connection idle for longest, taken off the idle list; null when none is idle.
    std::shared_ptr<HttpSession> takeOldestIdle();
    std::vector<std::shared_ptr<HttpSession>> all();
    std::size_t size();

  private:
    struct Entry {
        std::weak_ptr<HttpSession> session;
        std::list<const HttpSession*>::iterator idleAt;
        bool idle = false;
    };
    std::mutex mutex_;
    std::unordered_map<const HttpSession*, Entry> open_;
    std::list<const HttpSession*> idle_;  // front: idle for longest
};

}  // namespace sl::backend
