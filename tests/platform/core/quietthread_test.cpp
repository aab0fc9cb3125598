// Threads of our own take no signal: the body runs with every signal that
// can be blocked blocked, and the caller's own mask is left as it was.
#include "platform/core/quietthread.h"

#include <gtest/gtest.h>

namespace {

TEST(QuietThread, BodyRunsWithSignalsBlockedAndTheCallersMaskStays) {
  sigset_t before, after, inside;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  std::thread thread;
  ASSERT_TRUE(pc::StartQuietThread(
      thread, [&inside] { pthread_sigmask(SIG_SETMASK, nullptr, &inside); }));
  thread.join();
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCHLD, SIGTSTP}) {
    EXPECT_EQ(sigismember(&inside, sig), 1) << sig;
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << sig;
  }
}

}  // namespace
