// The fixture the window tests stand on: the port list it sets names its meters in the order
// they were added, and it is put back exactly as it was, set, empty or unset, however the test
// using it ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/LoggerFixture.h"
#include "tests/support/ScopedPortList.h"

namespace {

// The fixture as a test holds it, built and taken down here rather than by GoogleTest.
class HeldFixture : public LoggerFixture {
 public:
  using LoggerFixture::AddMeter;
  using LoggerFixture::Meter;
  using LoggerFixture::SetPorts;
  void TestBody() override {}
};

std::optional<std::string> Ports() {
  const char* value = std::getenv("TEMPLOGGER_PORTS");
  return value ? std::optional<std::string>(value) : std::nullopt;
}

struct BeforeCase {
  const char* name;
  std::optional<std::string> ports;  // TEMPLOGGER_PORTS before the fixture; nullopt: unset
};

void PrintTo(const BeforeCase& c, std::ostream* os) { *os << c.name; }

class PortListAround : public testing::TestWithParam<BeforeCase> {};

TEST_P(PortListAround, NamesTheMetersInOrderAndIsPutBackAsItWas) {
  // The variable as this test process had it comes back when this test ends.
  ScopedPortList outer;
  const BeforeCase& c = GetParam();
  if (c.ports) setenv("TEMPLOGGER_PORTS", c.ports->c_str(), 1);
  {
    HeldFixture fixture;
    EXPECT_EQ(Ports(), std::nullopt) << "nothing of the environment leaks into a test";
    const std::string first = fixture.AddMeter({"--silent"}).linkPath();
    const std::string second = fixture.AddMeter().linkPath();
    EXPECT_EQ(Ports(), first + ":" + second);
    EXPECT_EQ(fixture.Meter().linkPath(), second);
  }
  EXPECT_EQ(Ports(), c.ports);

  // Left half-way, by an exception here (a failed assertion returns, which ends it the same).
  EXPECT_THROW(
      {
        HeldFixture fixture;
        fixture.SetPorts("/nonexistent/port");
        throw std::runtime_error("half-way");
      },
      std::runtime_error);
  EXPECT_EQ(Ports(), c.ports);
}

INSTANTIATE_TEST_SUITE_P(Before, PortListAround,
                         testing::Values(BeforeCase{"Unset", std::nullopt},
                                         BeforeCase{"Empty", std::string()},
                                         BeforeCase{"TwoPorts", "/dev/ttyS0:/dev/ttyUSB0"}),
                         [](const testing::TestParamInfo<BeforeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
