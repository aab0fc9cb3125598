// The one rule that tells a monochrome adapter: the display status port,
// the controller's port from the BIOS data word + 6, is 3BAh.
#include <gtest/gtest.h>

#include "fake_backend.h"

namespace {

TEST(Adapter, MonochromeExactlyWhenTheStatusPortIs3BAh) {
  const std::pair<uint16_t, bool> cases[] = {
      {pc::kColourCrtc, false}, {pc::kMonoCrtc, true}, {0x3B0, false}, {0, false}};
  for (const auto& [port, mono] : cases) {
    auto t = testing_support::MakeTestMachine({});
    t.m().crtcPort = port;
    EXPECT_EQ(pc::IsMonoAdapter(t.m()), mono) << std::hex << port;
  }
  EXPECT_TRUE(pc::IsMonoAdapter(testing_support::MakeTestMachine({}, true).m()));
}

}  // namespace
