// The helper thread of the DOS services.
#include "platform/core/dos_helper.h"

#include <chrono>

#include "platform/core/quietthread.h"

namespace pc {

HelperThread::~HelperThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

// Starts the thread with every signal blocked, so that signals meant for
// the program keep reaching the thread that runs it.  False when it cannot.
bool HelperThread::Start() {
  failed_ = !StartQuietThread(thread_, [this] { Loop(); });
  return !failed_;
}

// The helper: takes an offered job, runs it and says so, until stopped.
// After a job it watches for the next one a little while before sleeping,
// as a helper woken from sleep tends to start on the busy core it was woken
// from.  The watch is short: it is paid in CPU time after every job, and a
// scan's next job mostly comes later than any watch worth its cost.
void HelperThread::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (job_ == nullptr && !stop_) {
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + kWatch;
      while (!offered_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      lock.lock();
    }
    wake_.wait(lock, [&] { return stop_ || job_ != nullptr; });
    offered_.store(false, std::memory_order_relaxed);
    if (stop_) return;
    Job* job = job_;
    const std::shared_ptr<Job> keep = std::move(owned_);
    job_ = nullptr;
    running_ = job;
    lock.unlock();
    job->Run(true);
    lock.lock();
    running_ = nullptr;
    done_.notify_one();
  }
}

void HelperThread::Offer(Job& job) {
  if (failed_ || (!thread_.joinable() && !Start())) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    owned_.reset();
    offered_.store(true, std::memory_order_release);
  }
  wake_.notify_one();
}

void HelperThread::Join(Job& job) {
  job.Run(false);
  std::unique_lock<std::mutex> lock(mutex_);
  if (job_ == &job) job_ = nullptr;  // not taken yet: all done here, withdraw it
  done_.wait(lock, [&] { return running_ != &job; });
}

void HelperThread::OfferShared(std::shared_ptr<Job> job) {
  if (failed_ || (!thread_.joinable() && !Start())) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job.get();
    owned_ = std::move(job);
    offered_.store(true, std::memory_order_release);
  }
  wake_.notify_one();
}

void HelperThread::Leave(const std::shared_ptr<Job>& job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (job_ == job.get()) job_ = nullptr, owned_.reset();
}

void SharedJob::Join() {
  if (joined_) return;
  joined_ = true;
  if (helper_ != nullptr) {
    helper_->Join(job_);
  } else {
    job_.Run(false);
  }
}

}  // namespace pc
