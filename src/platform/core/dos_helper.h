// A second thread for the DOS services: it shares the lstat calls of a large
// listing with the calling thread.  The program above never sees it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace pc {

class HelperThread {
 public:
  // One piece of shared work.  Run is called on both threads at once and
  // must take its parts from a shared counter, so that either thread may
  // finish everything alone.  It must not throw.
  struct Job {
    virtual void Run(bool onHelper) = 0;

   protected:
    ~Job() = default;
  };

  HelperThread() = default;
  ~HelperThread();
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  // Offers the job to the helper (started on first use, with every signal
  // blocked), which starts on it as soon as it can.  Every Offer must be
  // followed by Join on the same thread before the job goes away.
  void Offer(Job& job);
  // Runs what is left of the offered job here and returns when the helper
  // is done with it too.  A helper that has not picked the job up by then
  // is not waited for.
  void Join(Job& job);

  // Offers a job that owns all it works on, so that the caller need not
  // wait for the helper: the helper keeps the job alive while it runs it.
  void OfferShared(std::shared_ptr<Job> job);
  // Withdraws a shared job the helper has not taken yet; never waits.
  void Leave(const std::shared_ptr<Job>& job);

 private:
  bool Start();
  void Loop();

  static constexpr std::chrono::microseconds kWatch{250};  // watching for a next job

  std::thread thread_;
  std::atomic<bool> offered_{false};  // a job was offered since the helper last took one
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Job* job_ = nullptr;    // a job offered to the helper, until it takes it
  std::shared_ptr<Job> owned_;  // job_ when it was offered shared
  Job* running_ = nullptr;  // the job the helper is running
  bool stop_ = false;
  bool failed_ = false;   // the thread could not be started
};

// Shares a job with a helper (none: runs it alone) for as long as it lives:
// the job is offered at once and joined by Join or, at the latest, when the
// sharing ends, so no way out of a scope leaves the helper on it.
class SharedJob {
 public:
  SharedJob(HelperThread* helper, HelperThread::Job& job) : helper_(helper), job_(job) {
    if (helper_ != nullptr) helper_->Offer(job_);
  }
  ~SharedJob() { Join(); }
  SharedJob(const SharedJob&) = delete;
  SharedJob& operator=(const SharedJob&) = delete;

  // Finishes the job (once); afterwards its results are all there.
  void Join();

 private:
  HelperThread* helper_;
  HelperThread::Job& job_;
  bool joined_ = false;
};

}  // namespace pc
