// An in-process machine for fast unit tests: keys come from a list of BIOS
// words, nothing is shown.  Running out of keys ends the process (as a key
// script does), so give every test the keys it needs.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/graphics.h"
#include "platform/core/machine.h"

namespace testing_support {

class FakeBackend : public pc::Backend {
 public:
  explicit FakeBackend(std::vector<uint16_t> keys) : keys_(keys.begin(), keys.end()) {}
  void Present(const pc::Screen&, const pc::Cursor&, bool) override {}
  bool WaitKey(const pc::Screen&, const pc::Cursor&, bool, uint16_t& word) override {
    ++waits;
    if (frame) shown = *frame;
    if (keys_.empty()) return false;
    word = keys_.front();
    keys_.pop_front();
    return true;
  }
  bool PollKey(uint16_t&) override { return false; }
  void Bell() override { ++bells; }
  void Sleep(int ms) override { slept += ms; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  void Shutdown(const pc::Screen&, bool) override {}
  pc::GraphicsAdapter Graphics() const override { return adapter; }
  void ShowFrame(const pc::Framebuffer* f) override { frame = f; }
  size_t KeysLeft() const { return keys_.size(); }

  int waits = 0, bells = 0, slept = 0, suspends = 0, resumes = 0;
  pc::GraphicsAdapter adapter = pc::GraphicsAdapter::None;  // what detection finds
  const pc::Framebuffer* frame = nullptr;                   // shown in place of the text
  pc::Framebuffer shown;  // a copy of the picture as it was at the last wait for a key

 private:
  std::deque<uint16_t> keys_;
};

struct TestMachine {
  std::unique_ptr<pc::Machine> machine;
  FakeBackend* backend = nullptr;
  pc::Machine& m() { return *machine; }
};

// A fresh machine with C: at startDir, a fixed clock (1991-05-23 21:05) and
// the keys given.
TestMachine MakeTestMachine(std::vector<uint16_t> keys, bool mono = false,
                            const std::string& startDir = "/tmp");

}  // namespace testing_support
