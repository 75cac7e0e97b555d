// The soak's bookkeeping, see SoakLedger.h.
#include "tests/soak/SoakLedger.h"

#include <charconv>
#include <cstdlib>

#include "tests/soak/FileTail.h"
#include "tests/support/SentReplyLine.h"

namespace {

// Readings kept for the broker's messages that come late or twice: far more than a broker's
// restart holds back.
constexpr std::size_t kRecentReadings = std::size_t{1} << 18;
constexpr std::size_t kFailuresSaid = 20;

bool IsClockTime(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// The temperature in a reading such as "+0023.4", or false when it holds none.
bool TemperatureOf(std::string_view reading, double& value) {
  if (!reading.empty() && reading.front() == '+') reading.remove_prefix(1);
  const auto [end, error] = std::from_chars(reading.data(), reading.data() + reading.size(), value);
  return error == std::errc() && end == reading.data() + reading.size();
}

// A reading as the events file names it: the shortest decimal that reads back the same.
std::string ShortestDecimal(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// The text after `key` up to `stop`, in a message's JSON.
std::string_view JsonField(std::string_view payload, std::string_view key, char stop) {
  const std::size_t at = payload.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + key.size();
  const std::size_t to = payload.find(stop, from);
  return to == std::string_view::npos ? std::string_view{} : payload.substr(from, to - from);
}

}  // namespace

SoakLedger::SoakLedger(Paths paths)
    : paths_(std::move(paths)),
      log_(std::make_unique<FileTail>(paths_.log, "\r\n")),
      replies_(std::make_unique<FileTail>(paths_.replies, "\n")),
      events_(std::make_unique<FileTail>(paths_.events, "\n")),
      broker_(std::make_unique<FileTail>(paths_.broker, "\n")),
      recent_(kRecentReadings) {}

SoakLedger::~SoakLedger() = default;

void SoakLedger::SkipReplies() {
  // Counted now, on the caller's thread: by the time the checker looks, the measurement's
  // first replies are in the file too.
  FileTail sent(paths_.replies, "\n");
  std::string_view line;
  std::string bytes;
  int64_t count = 0;
  for (; sent.Peek(line); sent.Pop()) count += DecodeSentLine(line, bytes) ? 1 : 0;
  std::lock_guard guard(inboxMutex_);
  skipInbox_ += count;
}

void SoakLedger::ThresholdsFrom(int64_t record, int high, int low) {
  std::lock_guard guard(inboxMutex_);
  thresholdsInbox_.push_back({record, high, low});
}

void SoakLedger::SilenceBegins(Silence kind) {
  std::lock_guard guard(inboxMutex_);
  silenceInbox_.push_back(kind);
}

void SoakLedger::Presented(int64_t count) {
  std::lock_guard guard(inboxMutex_);
  presentedInbox_ = count;
}

SoakLedger::Figures SoakLedger::Snapshot() const {
  std::lock_guard guard(figuresMutex_);
  return figures_;
}

void SoakLedger::Fail(const std::string& what) {
  std::lock_guard guard(figuresMutex_);
  ++figures_.failures;
  if (figures_.firstFailures.size() < kFailuresSaid) figures_.firstFailures.push_back(what);
}

void SoakLedger::TakeInbox() {
  std::lock_guard guard(inboxMutex_);
  while (!thresholdsInbox_.empty()) {
    thresholds_.push_back(thresholdsInbox_.front());
    thresholdsInbox_.pop_front();
  }
  while (!silenceInbox_.empty()) {
    const bool gone = silenceInbox_.front() == Silence::Gone;
    meter_.push_back({gone ? "METER-GONE" : "METER-SILENT", ""});
    meter_.push_back({"METER-BACK", ""});
    silenceInbox_.pop_front();
  }
  presented_ = presentedInbox_;
  std::string reply;
  for (; skipInbox_ > 0 && NextReply(reply); --skipInbox_) replies_->Pop();
}

void SoakLedger::Advance(bool final) {
  std::lock_guard guard(advancing_);
  TakeInbox();
  CheckRecords(final);
  CheckEvents(final);
  CheckBroker(final);
  if (!final) return;
  std::string_view line;
  std::string reply;
  while (NextReply(reply)) {
    Fail("a reply the log never got: " + reply);
    replies_->Pop();
  }
  while (!alarms_.empty()) {
    Fail("no " + alarms_.front().kind + " line (" + alarms_.front().details + ")");
    alarms_.pop_front();
  }
  while (!meter_.empty()) {
    Fail("no " + meter_.front().kind + " line for a silence the soak caused");
    meter_.pop_front();
  }
  if (nextBroker_ != nextRecord_) {
    Fail("records " + std::to_string(nextBroker_) + " to " + std::to_string(nextRecord_ - 1) +
         " never reached the broker");
    nextBroker_ = nextRecord_;
  }
}

bool SoakLedger::NextReply(std::string& reply) {
  std::string_view line;
  while (replies_->Peek(line)) {
    if (DecodeSentLine(line, reply)) return true;
    replies_->Pop();  // what the simulator received, its start, its silences
  }
  return false;
}

void SoakLedger::CheckRecords(bool final) {
  std::string_view line;
  std::string reply;
  while ((final || nextRecord_ <= presented_) && log_->Peek(line)) {
    if (nextRecord_ == 1 && (line.empty() || line.substr(0, 5) == "VELMO")) {
      log_->Pop();  // the header and the empty line under it
      continue;
    }
    if (!NextReply(reply)) {
      if (final) {
        Fail("record " + std::string(line) + " answers no reply the meter sent");
        log_->Pop();
        continue;
      }
      return;  // the simulator's record of it is still on its way
    }
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    const std::string expected = std::to_string(nextRecord_);
    if (tab2 == std::string_view::npos || line.substr(0, tab1) != expected ||
        !IsClockTime(line.substr(tab1 + 1, tab2 - tab1 - 1))) {
      Fail("record " + expected + " reads \"" + std::string(line) + "\"");
    }
    const std::string_view reading =
        tab2 == std::string_view::npos ? std::string_view{} : line.substr(tab2 + 1);
    if (reply.size() != reading.size() + 1 || reply.compare(0, reading.size(), reading) != 0 ||
        reply.back() != '\r') {
      Fail("record " + expected + " holds \"" + std::string(reading) +
           "\" where the meter sent \"" + reply + "\"");
    }
    while (!thresholds_.empty() && thresholds_.front().from <= nextRecord_) {
      inForce_ = thresholds_.front();
      thresholds_.pop_front();
    }
    ExpectAlarm(reading);
    recent_[static_cast<std::size_t>(nextRecord_) % kRecentReadings] = std::string(reading);
    ++nextRecord_;
    log_->Pop();
    replies_->Pop();
    std::lock_guard guard(figuresMutex_);
    ++figures_.records;
  }
}

void SoakLedger::ExpectAlarm(std::string_view reading) {
  double value = 0;
  // A reading that is no temperature leaves the alarm as it was.
  if (!TemperatureOf(reading, value)) return;
  // The thresholds are whole degrees, and a reading equal to one has reached it.
  const int level = value >= inForce_.high ? 1 : value <= inForce_.low ? 2 : 0;
  if (level == level_) return;
  const std::string text = "reading=" + ShortestDecimal(value);
  if (level == 1) {
    alarms_.push_back({"ALARM-HIGH", text + " threshold=" + std::to_string(inForce_.high)});
  } else if (level == 2) {
    alarms_.push_back({"ALARM-LOW", text + " threshold=" + std::to_string(inForce_.low)});
  } else {
    // A clear names the threshold that had been reached, when it was.
    alarms_.push_back(
        {"ALARM-CLEAR", text + (level_ == 1 ? " high=" : " low=") + std::to_string(reached_)});
  }
  level_ = level;
  reached_ = level == 1 ? inForce_.high : level == 2 ? inForce_.low : 0;
}

void SoakLedger::CheckEvents(bool final) {
  std::string_view line;
  while (events_->Peek(line)) {
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
      Fail("an events line that is not time, kind and details: " + std::string(line));
      events_->Pop();
      continue;
    }
    const std::string_view kind = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string_view details = line.substr(tab2 + 1);
    const bool alarm = kind.substr(0, 6) == "ALARM-";
    if (!alarm && kind.substr(0, 6) != "METER-") {
      // The audit trail's (the thresholds the soak turns, the program's start): the soak
      // checks the alarm's and the meter's, as a script that reads the file filters by kind.
      events_->Pop();
      continue;
    }
    std::deque<Expected>& expected = alarm ? alarms_ : meter_;
    if (expected.empty()) {
      // An alarm line may be ahead of the log's records it comes from (a full disk holds them
      // back); a silence line never is.
      if (alarm && !final) return;
      Fail("an events line for nothing that happened: " + std::string(line));
      events_->Pop();
      continue;
    }
    if (kind != expected.front().kind ||
        (!expected.front().details.empty() && details != expected.front().details)) {
      Fail("events line \"" + std::string(line) + "\" where " + expected.front().kind + " " +
           expected.front().details + " was due");
    }
    expected.pop_front();
    events_->Pop();
    std::lock_guard guard(figuresMutex_);
    ++(alarm ? figures_.alarmEvents : figures_.meterEvents);
  }
}

void SoakLedger::CheckBroker(bool final) {
  std::string_view line;
  const std::string prefix = paths_.topic + " ";
  while (broker_->Peek(line)) {
    if (line.substr(0, prefix.size()) != prefix) {
      broker_->Pop();  // the probe that showed the subscription stands
      continue;
    }
    const std::string_view payload = line.substr(prefix.size());
    const std::string_view countText = JsonField(payload, "\"count\":", ',');
    const std::string_view reading = JsonField(payload, "\"reading\":\"", '"');
    int64_t count = 0;
    std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (count <= 0) {
      Fail("a message with no count: " + std::string(payload));
      broker_->Pop();
      continue;
    }
    if (count >= nextRecord_) {
      // Published before its record reached the log (a full disk holds records back).
      if (!final) return;
      Fail("record " + std::to_string(count) + " reached the broker but never the log");
      broker_->Pop();
      continue;
    }
    const bool kept = count + static_cast<int64_t>(kRecentReadings) > nextRecord_;
    if (kept && reading != recent_[static_cast<std::size_t>(count) % kRecentReadings]) {
      Fail("the broker has \"" + std::string(reading) + "\" for record " + std::to_string(count) +
           ", the log \"" + recent_[static_cast<std::size_t>(count) % kRecentReadings] + "\"");
    } else if (!kept) {
      Fail("record " + std::to_string(count) + " reached the broker too late to be compared");
    }
    std::lock_guard guard(figuresMutex_);
    if (count < nextBroker_) {
      ++figures_.brokerRepeats;
    } else {
      if (count > nextBroker_) {
        figures_.failures++;
        if (figures_.firstFailures.size() < kFailuresSaid) {
          figures_.firstFailures.push_back("records " + std::to_string(nextBroker_) + " to " +
                                           std::to_string(count - 1) +
                                           " never reached the broker, or out of order");
        }
      }
      ++figures_.brokerReadings;
      nextBroker_ = count + 1;
    }
    broker_->Pop();
  }
}
