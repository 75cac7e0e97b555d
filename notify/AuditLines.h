// The audit trail's lines in the events file: a setting the measurement goes by changed, a
// hold and a resume, the log saved under another name, the program's start and end. Each is
// "<time>\t<KIND>\t<user>\t<field>...\n", with as many fields as its kind has, every one
// written by EventsField so that no value can hold the TAB or the line end between them.
#pragma once

#include <string>
#include <string_view>

#include "base/DateTime.h"

// The settings whose changes are written while measuring, in the order a reading's changes
// are written.
enum class AuditedSetting {
  Alarm,          // the alarm's ON box
  HighThreshold,  // the alarm's high threshold, whole degrees
  LowThreshold,   // the alarm's low threshold, whole degrees
  Interval,       // the time interval, min × 60 + sec, in seconds
  ShowGraph,      // the chart's Show graph box
  Floating,       // the chart's Floating box
  WindowLength,   // the floating window's length, in the units of the Lenght(min) field
};

// How the program ended: by its Close (the File menu's or the window's), or by a signal
// (SIGTERM, SIGINT, SIGHUP).
enum class ProgramEnding { Closed, Signal };

// `value` as one field: a backslash doubled; TAB, LF and CR as \t, \n and \r; any other
// control byte (below 0x20, and 0x7F) as \x and two lower-case hex digits. Every other byte
// stands as it is, so a name in UTF-8 stays readable.
std::string EventsField(std::string_view value);

// The setting's name in the SETTING line: "alarm", "high-threshold", "low-threshold",
// "interval", "show-graph", "floating", "window-length".
const char* SettingName(AuditedSetting setting);

// "<time>\tSETTING\t<user>\t<setting>\t<from>\t<to>\n"
std::string SettingLine(DateTime time, std::string_view user, AuditedSetting setting,
                        std::string_view from, std::string_view to);
// "<time>\tHOLD\t<user>\n" and "<time>\tRESUME\t<user>\n"
std::string HoldLine(DateTime time, std::string_view user);
std::string ResumeLine(DateTime time, std::string_view user);
// "<time>\tSAVED-AS\t<user>\t<from>\t<to>\n": the log's name before and after.
std::string SavedAsLine(DateTime time, std::string_view user, std::string_view from,
                        std::string_view to);
// "<time>\tPROGRAM-START\t<user>\t<version>\n"
std::string ProgramStartLine(DateTime time, std::string_view user, std::string_view version);
// "<time>\tPROGRAM-END\t<user>\t<version>\t<close|signal>\n"
std::string ProgramEndLine(DateTime time, std::string_view user, std::string_view version,
                           ProgramEnding how);
