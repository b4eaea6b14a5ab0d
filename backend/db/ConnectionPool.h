/*
 * Lends out connections that the pool itself owns. borrow takes a pointer off the free list,
 * waiting while there is none, and the returned Lease puts it back from its destructor and wakes
 * one waiter. Leases point into the pool, so the pool must outlive them.
 */
#pragma once
// A fixed set of connections shared by the request threads: a thread borrows one, uses it
// alone and gives it back when the lease ends.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace sl::backend {

template <class Connection>
class ConnectionPool {
  public:
    class Lease {
      public:
        Lease(ConnectionPool& pool, Connection* connection)
            : pool_(&pool), connection_(connection) {}
        // The source is emptied, so only one of the two leases gives the connection back.
        Lease(Lease&& other) noexcept : pool_(other.pool_), connection_(other.connection_) {
            other.connection_ = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (connection_) pool_->giveBack(connection_);
        }
        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_; }

      private:
        ConnectionPool* pool_;
        Connection* connection_;
    };

    // Fill the pool before threads borrow: adding does not wake a waiter, and size() reads without
    // the lock.
    void add(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex_);
        free_.push_back(connection.get());
        all_.push_back(std::move(connection));
    }

    size_t size() const { return all_.size(); }

    Lease borrow() {
        std::unique_lock lock(mutex_);
        // There is no time limit, so a thread that borrows again while holding a lease can wait
        // forever once the pool is empty.
        available_.wait(lock, [this] { return !free_.empty(); });
        Connection* c = free_.back();
        free_.pop_back();
        return Lease(*this, c);
    }

  private:
    void giveBack(Connection* connection) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(connection);
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        available_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> all_;
    std::vector<Connection*> free_;
};

}  // namespace sl::backend
