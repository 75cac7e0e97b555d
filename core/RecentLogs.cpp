/*
 * Keeps a newest-first list of paths without repeats: each path is normalised as text, its earlier
 * entry removed and the name put in front.
 */
#include "core/RecentLogs.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string SameLogName(const std::string& path) {
  // Works on the text alone, so a symbolic link and its target stay two entries.
  return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

RecentLogs::RecentLogs(const std::vector<std::string>& names) {
  // Oldest first, so that each lands in front of those after it.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!it->empty()) Add(*it);
  }
}

void RecentLogs::Add(const std::string& path) {
  if (path.empty()) return;
  // Being a copy, the name outlives the entry Remove erases, even if `path` refers to that entry.
  const std::string name = SameLogName(path);
  Remove(name);
  names_.insert(names_.begin(), name);
  if (names_.size() > kMost) names_.resize(kMost);
}

void RecentLogs::Remove(const std::string& path) {
  const std::string name = SameLogName(path);
  names_.erase(std::remove(names_.begin(), names_.end(), name), names_.end());
}
