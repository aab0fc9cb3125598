/*
 * Builds a test machine around a FakeBackend fed with the given keys; the machine owns the
 * backend, and TestMachine keeps a raw pointer to it so tests can read its counters.
 */
#include "fake_backend.h"

namespace testing_support {

TestMachine MakeTestMachine(std::vector<uint16_t> keys, bool mono, const std::string& startDir) {
  pc::MachineConfig config;
  config.startDir = startDir;
  config.hostPath = "/usr/bin:/bin";
  config.mono = mono;
  config.fixedClock = pc::DateTime{1991, 5, 23, 21, 5, 0};
  auto backend = std::make_unique<FakeBackend>(std::move(keys));
  TestMachine t;
  t.backend = backend.get();
  t.machine = std::make_unique<pc::Machine>(config, std::move(backend));
  return t;
}

}  // namespace testing_support
