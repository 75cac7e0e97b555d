// The connection button's caption for each state of the measurement, in either language the
// window may open in.
#include <gtest/gtest.h>

#include "ui/ConnectionCaption.h"

namespace {

using State = MeasurementState;

TEST(ConnectionCaption, EachStateShowsWhatTheButtonDoesNext) {
  const struct {
    State state;
    const char* english;
    const char* polish;
  } cases[] = {
      {State::Idle, "&Connect", "&Połącz"},
      {State::Scanning, "&Connect", "&Połącz"},
      // Only the opening caption ever came from the design: the later ones are English.
      {State::Found, "&Measure", "&Measure"},
      {State::Measuring, "&Hold", "&Hold"},
      {State::Holding, "&Resume", "&Resume"},
      {State::Ending, "&Connect", "&Połącz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(ConnectionCaption(c.state, CaptionLanguage::English), QString::fromUtf8(c.english));
    EXPECT_EQ(ConnectionCaption(c.state, CaptionLanguage::Polish), QString::fromUtf8(c.polish));
  }
}

}  // namespace
