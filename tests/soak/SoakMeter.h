// The soak's meter: metersim on a pseudo-terminal at a fixed path, telling what it sends
// (--verbose) into one file that every run of it appends to, so the soak can compare the log
// with the replies byte for byte, however often the meter is unplugged and plugged in again.
#pragma once

#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/ChildProgram.h"

class SoakMeter {
 public:
  SoakMeter(std::string program, std::string link, std::string replies)
      : program_(std::move(program)), link_(std::move(link)), replies_(std::move(replies)) {
    PlugIn();
  }

  const std::string& Link() const { return link_; }
  bool Plugged() const { return process_ != nullptr; }

  // Starts the simulator at the link and waits for its ready line.
  void PlugIn() {
    process_ = std::make_unique<ChildProgram>(std::vector<std::string>{
        "/bin/sh", "-c", "exec \"$0\" --link \"$1\" --verbose 2>>\"$2\"", program_, link_,
        replies_});
    const std::string ready = process_->ReadLine();
    if (ready.rfind("metersim: ready ", 0) != 0) {
      process_.reset();
      throw std::runtime_error("metersim did not start at " + link_ + ": \"" + ready + "\"");
    }
  }
  // The adapter pulled out: its path goes, then the simulator with its terminal.
  void Unplug() {
    ::unlink(link_.c_str());
    if (process_) process_->End(SIGKILL);
    process_.reset();
  }
  // Silent from the next query on, or answering again (metersim's SIGUSR1).
  void ToggleSilence() {
    if (process_) ::kill(process_->Pid(), SIGUSR1);
  }

 private:
  std::string program_;
  std::string link_;
  std::string replies_;
  std::unique_ptr<ChildProgram> process_;
};
