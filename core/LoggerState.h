// The one process-wide record of the running measurement, shared by the connect flow, the
// acquisition worker and the window's commands. Settings are not in it: they live in the
// window's fields.
//
// No lock guards it; ownership does. Its fields fall in three groups:
// - the worker's while it measures: written and read by the acquisition worker between its
//   gate and its next rest, by the window's thread only while no worker is between those two
//   (before measuring, while it rests, once it has stopped). WorkerThreadId says which thread
//   that is at any moment, and debug builds check it (CheckMeasuringFieldsOwned);
// - the window thread's: written there only at rest, read by the worker while it measures;
// - atomic: written by either thread at any time, each field on its own.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "base/DateTime.h"

// The port's status as a status query reports it; only the input-queue count is used.
struct CommStatusRecord {
  uint32_t Flags = 0;
  uint32_t InQueue = 0;
  uint32_t OutQueue = 0;
};

// PortHandle values: 0 before any port was opened, -1 when the last open failed.
inline constexpr int kNoPort = 0;
inline constexpr int kInvalidPort = -1;

inline constexpr int kBufferSize = 65;

struct LoggerStateRecord {
  // ---- The worker's while it measures; the window thread's at rest (the scan, the ending) ----
  // The query sent and the reply read, NUL-padded.
  char QueryBuffer[kBufferSize] = {};
  char ReplyBuffer[kBufferSize] = {};
  uint32_t BytesRead = 0;
  // The open port: kNoPort before any, kInvalidPort after a failed open or once its device
  // has gone. Opened by the scan, closed by the worker (device gone) or by the ending.
  int PortHandle = kNoPort;
  // The path of the port last opened, or "port <n>" for a number past the port list.
  std::string PortName;
  CommStatusRecord CommStatus;
  // The errno of the link's last failed operation, 0 when it succeeded.
  uint32_t CommErrors = 0;
  termios PortControl = {};
  // The identified model's fix-ups of each reply; set by the scan before measuring starts.
  bool AddDecimalPoint = false;
  bool DropFirstChar = false;

  // ---- The window thread's; the worker only reads them, while it measures ----
  // The identified model's name, as the scan showed it; set by the scan, read by the window.
  std::string ModelName;
  // When measuring started: set by the Measure command; only the window's thread reads it.
  DateTime MeasureStart = 0.0;
  // The current log (core/CurrentLog keeps the log handle bound to it) and the last save-as
  // choice. Changed only at rest: the commands that change them are disabled otherwise.
  std::string LogFileName;
  std::string SaveAsFileName;

  // ---- Atomic: either thread, at any time ----
  // Counted by the worker; reset by the window before measuring or by a replay, which cannot
  // run once measuring has started.
  std::atomic<int32_t> SampleCount{0};
  std::atomic<double> LastValue{0.0};
  // The interval's parts and the pause they make; written only together, through
  // core/Pause.h, by the window as a field is typed into and by the worker before each pause.
  std::atomic<int32_t> PauseMs{0};
  std::atomic<int32_t> MinutePartMs{0};
  std::atomic<int32_t> SecondPartMs{0};
  // Cleared by the window when the program ends; the worker reads it before each cycle.
  std::atomic<bool> WorkerEnabled{false};
  // The thread that owns the first group: the worker's thread id while it measures, 0 while
  // the window thread does. Written by the worker only.
  std::atomic<uint32_t> WorkerThreadId{0};
};

extern LoggerStateRecord LoggerState;

// Puts every field back to its initial value; for tests, which run many lives in one process.
void ResetLoggerState();

// The id of the calling thread, as WorkerThreadId holds it.
uint32_t CurrentThreadId();

// Debug builds stop here when the calling thread does not own the first group of fields: the
// window's thread touching the port or the buffers while the worker measures.
void CheckMeasuringFieldsOwned();
