// Threads of our own that never take a signal: they start with every
// signal blocked, so that signals meant for the program keep reaching the
// thread that runs it (whose handlers give the terminal back).
#pragma once

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>
#include <utility>

namespace pc {

// Starts body on thread with every signal blocked; false when no thread
// can be had.
template <typename F>
bool StartQuietThread(std::thread& thread, F&& body) {
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  bool started = true;
  try {
    thread = std::thread(std::forward<F>(body));
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return started;
}

}  // namespace pc
