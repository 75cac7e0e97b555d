// The serial line to the meter: opening a numbered port with the meter's line settings,
// sending the query and picking up whatever has arrived. No framing and no timeouts of its
// own: the callers own the waits.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Port numbers name entries of this list, 1 for the first. It is TEMPLOGGER_PORTS (device
// paths separated by colons) when that is set and not empty, else the system's serial ports
// in natural order of their paths (/dev/ttyS2 before /dev/ttyS10).
std::vector<std::string> MeterPortList();

// True when the port list comes from TEMPLOGGER_PORTS rather than from the system.
bool PortsNamedByEnvironment();

// Sorts device paths so that embedded numbers compare by value.
void SortNaturally(std::vector<std::string>& paths);

// Opens port `number` of `ports` for exclusive use with 2400 bit/s, 8N1, raw, no flow
// control and DTR and RTS held off. Stores the path in LoggerState.PortName. Returns the
// descriptor, or kInvalidPort at once for port 0, a number past the list, a missing device,
// a device that is not a terminal, or a port another program holds.
int OpenMeterPort(const std::vector<std::string>& ports, int number);

// Closes a port opened by OpenMeterPort; other values are ignored.
void CloseMeterPort(int handle);

// Writes `length` bytes of LoggerState.QueryBuffer and waits until they have left.
// True when the wait for the empty transmitter succeeded.
bool TransmitBuffer(int handle, std::size_t length);

// Sends the query in LoggerState.QueryBuffer on LoggerState.PortHandle. A port that keeps
// failing is given up after three attempts rather than retried for ever: returns false then.
bool SendQuery();

// Takes what has arrived on the port, at most `limit` bytes (every caller passes 65), into
// LoggerState.ReplyBuffer, which is cleared first so no bytes of an older reply remain.
// False with BytesRead 0 when nothing is waiting or the port has failed.
bool ReadReply(int handle, int limit);

// True when the last operation on the port failed because its device has gone away
// (an adapter unplugged, the other end of a pseudo-terminal closed).
bool PortVanished();
