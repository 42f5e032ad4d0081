#pragma once
// A bounded pool of driver connections shared by request threads. Connections
// are made on demand up to the capacity; a borrower waits for a free one.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "storage/database.h"

namespace tankora::storage {

template <class Connection>
class pool {
 public:
  using factory = std::function<std::unique_ptr<Connection>()>;

  // A borrowed connection, handed back when the lease ends. A connection whose
  // state is unknown (lost, or left inside a transaction) is discarded instead.
  class lease {
   public:
    lease(pool* owner, std::unique_ptr<Connection> connection)
        : owner_(owner), connection_(std::move(connection)) {}
    lease(lease&& other) noexcept = default;
    lease& operator=(lease&&) = delete;
    lease(const lease&) = delete;
    lease& operator=(const lease&) = delete;
    ~lease() {
      if (connection_) owner_->give_back(std::move(connection_), discard_);
    }

    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_.get(); }
    void discard() { discard_ = true; }

   private:
    pool* owner_;
    std::unique_ptr<Connection> connection_;
    bool discard_ = false;
  };

  pool(std::size_t capacity, factory make, std::chrono::milliseconds wait_limit)
      : capacity_(capacity), make_(std::move(make)), wait_limit_(wait_limit) {}

  pool(const pool&) = delete;
  pool& operator=(const pool&) = delete;
  ~pool() { close(); }

  // Throws error(other) once closed, error(busy) when no connection frees up in
  // time (a nested transaction on the same thread would otherwise hang forever),
  // and whatever the factory throws.
  lease acquire() {
    std::unique_lock lock(mutex_);
    bool ready = changed_.wait_for(
        lock, wait_limit_, [this] { return closed_ || !idle_.empty() || open_ < capacity_; });
    if (closed_) throw error(failure::other, "the database is closed");
    if (!ready) {
      throw error(failure::busy, "no database connection became free within " +
                                     std::to_string(wait_limit_.count()) + " ms");
    }
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return lease(this, std::move(connection));
    }
    ++open_;
    lock.unlock();
    try {
      return lease(this, make_());
    } catch (...) {
      lock.lock();
      --open_;
      changed_.notify_one();
      throw;
    }
  }

  void close() {
    std::vector<std::unique_ptr<Connection>> closing;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      open_ -= idle_.size();
      closing.swap(idle_);
    }
    changed_.notify_all();
  }

 private:
  void give_back(std::unique_ptr<Connection> connection, bool discard) {
    {
      std::lock_guard lock(mutex_);
      if (!closed_ && !discard) {
        idle_.push_back(std::move(connection));
        changed_.notify_one();
        return;
      }
      --open_;
    }
    changed_.notify_one();
    connection.reset();  // closed outside the lock
  }

  const std::size_t capacity_;
  const factory make_;
  const std::chrono::milliseconds wait_limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t open_ = 0;
  bool closed_ = false;
};

}  // namespace tankora::storage
