// Ports the system would not let this user open. A scan that finds no meter says which they
// were and what to do about it, since a meter behind such a port looks just like no meter.
#pragma once

#include <string>
#include <vector>

// True for the errors of an open refused for lack of permission.
bool IsPermissionRefusal(int error);

// The advice for the user, one paragraph per kind of remedy: the ports in `paths` (device
// paths, each once, in the order tried) were refused; joining the group that owns them, which
// the device grants read and write, lets the user open them. A port whose group could not
// open it either needs its access changed by the administrator. Empty when `paths` is.
std::string RefusedPortsAdvice(const std::vector<std::string>& paths);
