// The soak's bookkeeping: reads the log, the simulator's record of its replies, the events
// file and what the broker's subscriber received, each as it grows, and compares them as it
// goes. The log must hold one record per reply, numbered on from 1, with the reply's bytes;
// every logged reading must reach the broker, in order, each at least once; the events file
// must hold exactly the alarm changes the readings and thresholds make and the meter's
// silences the soak caused. Nothing is kept per reading beyond a fixed ring of the latest,
// which the broker's late and repeated messages are compared with.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class FileTail;

class SoakLedger {
 public:
  struct Paths {
    std::string log;        // the logger's log
    std::string replies;    // metersim --verbose's standard error, every run appended
    std::string events;     // the events file beside the log
    std::string broker;     // mosquitto_sub -v's output
    std::string topic;      // the readings' topic
  };
  enum class Silence { Silent, Gone };

  struct Figures {
    int64_t records = 0;           // log records checked against their replies
    int64_t brokerReadings = 0;    // distinct readings received, in order
    int64_t brokerRepeats = 0;     // received again (a connection lost before the ack)
    int64_t alarmEvents = 0;       // alarm lines found as expected
    int64_t meterEvents = 0;       // silence lines found as expected
    int64_t failures = 0;
    std::vector<std::string> firstFailures;  // the first few, said in full
  };

  explicit SoakLedger(Paths paths);
  ~SoakLedger();

  // The replies the simulator has sent so far answered the scan, not a measurement; called
  // before measuring starts.
  void SkipReplies();
  // The thresholds in force from record `record` on.
  void ThresholdsFrom(int64_t record, int high, int low);
  // A silence (or a device gone) that lasts until the meter answers again: its line, then
  // METER-BACK, are expected in the events file.
  void SilenceBegins(Silence kind);
  // The window has presented `count` samples: the thresholds for those after them are given
  // before this moves on, so no record is judged before its thresholds are known.
  void Presented(int64_t count);

  // Reads and compares what has come. `final`: nothing more will come, so whatever one file
  // still waits for in another is a failure.
  void Advance(bool final);
  Figures Snapshot() const;

 private:
  struct Thresholds {
    int64_t from;
    int high;
    int low;
  };
  struct Expected {
    std::string kind;
    std::string details;  // empty: not compared
  };

  void Fail(const std::string& what);
  void TakeInbox();
  bool NextReply(std::string& reply);
  void CheckRecords(bool final);
  void ExpectAlarm(std::string_view reading);
  void CheckEvents(bool final);
  void CheckBroker(bool final);

  Paths paths_;
  std::unique_ptr<FileTail> log_;
  std::unique_ptr<FileTail> replies_;
  std::unique_ptr<FileTail> events_;
  std::unique_ptr<FileTail> broker_;

  // Handed in from the window's thread.
  mutable std::mutex inboxMutex_;
  std::deque<Thresholds> thresholdsInbox_;
  std::deque<Silence> silenceInbox_;
  int64_t skipInbox_ = 0;
  int64_t presentedInbox_ = 0;

  // The checker's own.
  std::mutex advancing_;
  std::deque<Thresholds> thresholds_;
  Thresholds inForce_{1, 1000, -1000};
  int level_ = 0;  // 0 none, 1 high, 2 low
  int reached_ = 0;
  std::deque<Expected> alarms_;
  std::deque<Expected> meter_;
  std::vector<std::string> recent_;  // the latest readings, by record number
  int64_t presented_ = 0;
  int64_t nextRecord_ = 1;
  int64_t nextBroker_ = 1;

  mutable std::mutex figuresMutex_;
  Figures figures_;
};
