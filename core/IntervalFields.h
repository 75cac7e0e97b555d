// The window's interval fields as the worker may read them: the window copies the texts of
// the minutes and seconds fields here on every change, and the worker reads them once per
// cycle, so it never touches the widgets.
#pragma once

#include <mutex>
#include <string>
#include <utility>

class IntervalFields {
 public:
  void SetMinutes(std::string text) {
    std::lock_guard<std::mutex> guard(mutex_);
    minutes_ = std::move(text);
  }
  void SetSeconds(std::string text) {
    std::lock_guard<std::mutex> guard(mutex_);
    seconds_ = std::move(text);
  }
  // Minutes and seconds texts, read together.
  std::pair<std::string, std::string> Get() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return {minutes_, seconds_};
  }

 private:
  mutable std::mutex mutex_;
  std::string minutes_ = "0";
  std::string seconds_ = "0";
};
