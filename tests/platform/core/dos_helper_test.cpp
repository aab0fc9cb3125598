// The helper thread of the DOS services: shared work is done once, all of
// it, before the sharing ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/dos_helper.h"

namespace {

// Counts how often each part is done; parts come from a shared counter.
struct CountingJob final : pc::HelperThread::Job {
  explicit CountingJob(size_t parts) : done(parts) {}
  void Run(bool onHelper) override {
    for (size_t i; (i = next.fetch_add(1)) < done.size();) {
      done[i].fetch_add(1);
      (onHelper ? byHelper : byCaller).fetch_add(1);
    }
  }
  std::vector<std::atomic<int>> done;
  std::atomic<size_t> next{0};
  std::atomic<size_t> byHelper{0}, byCaller{0};
};

TEST(DosHelper, SharedWorkIsDoneOnceAndCompletelyBeforeTheSharingEnds) {
  pc::HelperThread helper;
  struct Case { pc::HelperThread* helper; size_t parts; int rounds; };
  const Case cases[] = {{nullptr, 1000, 1}, {&helper, 0, 3}, {&helper, 1, 50}, {&helper, 20000, 50}};
  for (const Case& c : cases) {
    for (int round = 0; round < c.rounds; ++round) {
      CountingJob job(c.parts);
      {
        pc::SharedJob shared(c.helper, job);
        if (round % 2 == 1) shared.Join();  // else the end of the scope joins
      }
      for (size_t i = 0; i < c.parts; ++i) {
        ASSERT_EQ(job.done[i].load(), 1) << i;
      }
      ASSERT_EQ(job.byHelper + job.byCaller, c.parts);
      if (c.helper == nullptr) {
        EXPECT_EQ(job.byHelper, 0u);
      }
    }
  }
}

// A job the helper holds while the caller has gone on: leaving it never
// waits, and the helper keeps it alive until it is done with it.
TEST(DosHelper, ASharedJobIsLeftWithoutWaitingAndOutlivesTheCaller) {
  struct Held final : pc::HelperThread::Job {
    void Run(bool onHelper) override {
      if (!onHelper) return;
      started = true;
      while (!release) std::this_thread::yield();
      finished = true;
    }
    std::atomic<bool> started{false}, release{false}, finished{false};
  };
  pc::HelperThread helper;
  auto job = std::make_shared<Held>();
  helper.OfferShared(job);
  for (int i = 0; i < 5000 && !job->started; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!job->started) {
    job->release = true;  // let a late helper finish
    FAIL() << "the helper never took the job";
  }
  helper.Leave(job);  // returns while the helper still runs it
  EXPECT_FALSE(job->finished);
  std::weak_ptr<Held> watch = job;
  Held* raw = job.get();
  job.reset();
  EXPECT_FALSE(watch.expired());  // the helper keeps it
  raw->release = true;
  for (int i = 0; i < 5000 && !watch.expired(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(watch.expired());
}

}  // namespace
