// The logs opened or saved lately, newest first: a name comes to the front each time it is
// used again, and the oldest drops off once there are more than fit the menu.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class RecentLogs {
 public:
  static constexpr std::size_t kMost = 10;

  // The names as kept, newest first; empty names and repeats are dropped, and the list is
  // cut to kMost.
  explicit RecentLogs(const std::vector<std::string>& names = {});

  // `path` first, wherever it stood before. Paths that differ only in "." or ".." steps or
  // doubled slashes are one log.
  void Add(const std::string& path);
  // `path` taken off the list; nothing when it is not on it.
  void Remove(const std::string& path);

  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};
