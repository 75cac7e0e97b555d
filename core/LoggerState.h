// The one process-wide record of the running measurement, shared by the connect flow, the
// acquisition worker, the window's commands and the file code. Settings are not in it: they
// live in the window's fields.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "base/DateTime.h"

class AcquisitionWorker;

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
  char QueryBuffer[kBufferSize] = {};
  char ReplyBuffer[kBufferSize] = {};
  uint32_t BytesRead = 0;
  int PortHandle = kNoPort;
  std::string PortName;
  uint32_t EventMask = 0;
  CommStatusRecord CommStatus;
  // The errno of the link's last failed operation, 0 when it succeeded.
  uint32_t CommErrors = 0;
  termios PortControl = {};
  DateTime MeasureStart = 0.0;
  // Written by the worker and, before measuring or while it rests, by the window: atomic so
  // that neither thread ever reads a torn value.
  std::atomic<int32_t> SampleCount{0};
  std::atomic<int32_t> PauseMs{0};
  std::atomic<int32_t> MinutePartMs{0};
  std::atomic<int32_t> SecondPartMs{0};
  std::atomic<bool> WorkerEnabled{false};
  AcquisitionWorker* WorkerThread = nullptr;
  uint32_t WorkerThreadId = 0;
  std::atomic<double> LastValue{0.0};
  bool AddDecimalPoint = false;
  bool DropFirstChar = false;
  std::string LogFileName;
  std::string SaveAsFileName;
};

extern LoggerStateRecord LoggerState;

// Puts every field back to its initial value; for tests, which run many lives in one process.
void ResetLoggerState();
