// The single instance of the logger state.
#include "core/LoggerState.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cassert>
#include <cstring>

#include "files/LogFile.h"

// Holds the shared record and the means to check who may touch it: CurrentThreadId gives the id to
// compare with WorkerThreadId. ResetLoggerState takes no lock, so no worker may be running when it
// is called.
LoggerStateRecord LoggerState;

void ResetLoggerState() {
  LoggerStateRecord& s = LoggerState;
  std::memset(s.QueryBuffer, 0, sizeof s.QueryBuffer);
  std::memset(s.ReplyBuffer, 0, sizeof s.ReplyBuffer);
  s.BytesRead = 0;
  // Only forgets the descriptor; an open port has to be closed beforehand.
  s.PortHandle = kNoPort;
  s.PortName.clear();
  s.CommStatus = {};
  s.CommErrors = 0;
  s.PortControl = {};
  s.MeasureStart = 0.0;
  s.SampleCount = 0;
  s.PauseMs = 0;
  s.MinutePartMs = 0;
  s.SecondPartMs = 0;
  s.WorkerEnabled = false;
  s.WorkerThreadId = 0;
  s.LastValue = 0.0;
  s.AddDecimalPoint = false;
  s.DropFirstChar = false;
  s.ModelName.clear();
  s.LogFileName.clear();
  s.SaveAsFileName.clear();
  // Binds the log handle to the name just cleared, since the two must change together.
  LogFile.Bind(s.LogFileName);
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

void CheckMeasuringFieldsOwned() {
#ifndef NDEBUG
  // Read once, so both comparisons see the same owner. With owner 0 every thread passes; with
  // owner 4321 only thread 4321 does.
  const uint32_t owner = LoggerState.WorkerThreadId;
  assert((owner == 0 || owner == CurrentThreadId()) &&
         "the worker's fields are touched by another thread while it measures");
#endif
}
