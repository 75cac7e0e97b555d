// One thread of the soak's own for what must not keep the window's thread waiting: the faults
// that block (a broker that must come up, a meter that must say it is ready, a disk to fill),
// and, between them, the bookkeeping that reads the files as they grow.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class BackgroundWork {
 public:
  // `idle` runs whenever no job is waiting, every `idleMs`.
  BackgroundWork(std::function<void()> idle, int idleMs)
      : idle_(std::move(idle)), idleMs_(idleMs), thread_([this] { Loop(); }) {}
  ~BackgroundWork() {
    {
      std::lock_guard guard(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  void Run(std::function<void()> job) {
    {
      std::lock_guard guard(mutex_);
      jobs_.push_back(std::move(job));
      ++pending_;
    }
    changed_.notify_all();
  }
  // No job waiting or running.
  bool Done() const {
    std::lock_guard guard(mutex_);
    return pending_ == 0;
  }

 private:
  void Loop() {
    // The soak's own work yields to the logger's threads: it must not be what keeps the
    // window from answering.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (jobs_.empty()) {
        lock.unlock();
        idle_();
        lock.lock();
        changed_.wait_for(lock, std::chrono::milliseconds(idleMs_),
                          [this] { return stop_ || !jobs_.empty(); });
        continue;
      }
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
      --pending_;
    }
  }

  std::function<void()> idle_;
  int idleMs_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  int pending_ = 0;
  bool stop_ = false;
  std::thread thread_;
};
