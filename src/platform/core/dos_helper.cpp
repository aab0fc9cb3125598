// The helper thread of the DOS services.
#include "platform/core/dos_helper.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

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
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    thread_ = std::thread([this] { Loop(); });
  } catch (const std::system_error&) {
    failed_ = true;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return !failed_;
}

// The helper: takes an offered job, runs it and says so, until stopped.
void HelperThread::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || job_ != nullptr; });
    if (stop_) return;
    Job* job = job_;
    job_ = nullptr;
    running_ = true;
    lock.unlock();
    job->Run(true);
    lock.lock();
    running_ = false;
    done_.notify_one();
  }
}

void HelperThread::Offer(Job& job) {
  if (failed_ || (!thread_.joinable() && !Start())) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
  }
  wake_.notify_one();
}

void HelperThread::Join(Job& job) {
  job.Run(false);
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = nullptr;  // not taken yet: all done here, withdraw it
  done_.wait(lock, [&] { return !running_; });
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
