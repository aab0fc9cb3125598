// A backend that hands every call on to another: tests derive from it to
// do one thing more at one call and leave the rest as the machine has it.
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/machine.h"

namespace testing_support {

class ForwardingBackend : public pc::Backend {
 public:
  explicit ForwardingBackend(std::unique_ptr<pc::Backend> inner) : inner_(std::move(inner)) {}
  void Present(const pc::Screen& s, const pc::Cursor& c, bool mono) override {
    inner_->Present(s, c, mono);
  }
  bool WaitKey(const pc::Screen& s, const pc::Cursor& c, bool mono, uint16_t& word) override {
    return inner_->WaitKey(s, c, mono, word);
  }
  bool PollKey(uint16_t& word) override { return inner_->PollKey(word); }
  void Bell() override { inner_->Bell(); }
  void Sleep(int ms) override { inner_->Sleep(ms); }
  void Suspend() override { inner_->Suspend(); }
  void Resume() override { inner_->Resume(); }
  void Shutdown(const pc::Screen& s, bool mono) override { inner_->Shutdown(s, mono); }
  pc::GraphicsAdapter Graphics() const override { return inner_->Graphics(); }
  void ShowFrame(const pc::Framebuffer* f) override { inner_->ShowFrame(f); }
  void ErrorMessage(std::string_view text) override { inner_->ErrorMessage(text); }
  const char* EndOfInputMessage() const override { return inner_->EndOfInputMessage(); }

 private:
  std::unique_ptr<pc::Backend> inner_;
};

}  // namespace testing_support
