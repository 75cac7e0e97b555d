// What a scan that found no meter learnt about the ports of its list, told under the
// "Device not responding " warning with what to do: no port to try at all, ports that do not
// exist, that the system refused, that another program holds, that are no serial ports, that
// failed otherwise, that stayed silent, or that answered but not as a meter.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class ScanFindings {
 public:
  // `portCount`: the ports of the list; `namedByEnvironment`: the list is TEMPLOGGER_PORTS
  // rather than the system's, which changes what the user can do about it.
  ScanFindings(std::size_t portCount, bool namedByEnvironment);

  // How a port of the list fared. A port tried on both passes is told by its last try.
  void OpenFailed(const std::string& path, int error);  // the errno of the failed open
  void Silent(const std::string& path);                 // opened and queried; nothing came
  void NotAMeter(const std::string& path);              // what came was no meter's reply

  // One paragraph per kind of finding, each port named once, blank lines between them.
  std::string Details() const;

 private:
  enum class Kind { Missing, Refused, InUse, NotSerial, Failed, Silent, NotAMeter };
  struct Finding {
    std::string path;
    Kind kind;
    int error;
  };
  void Record(const std::string& path, Kind kind, int error);
  std::vector<std::string> PathsOf(Kind kind) const;

  std::size_t portCount_;
  bool namedByEnvironment_;
  std::vector<Finding> findings_;  // in the order the ports were first tried
};
