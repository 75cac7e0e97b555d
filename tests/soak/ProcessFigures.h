// What the soak's process holds, read from /proc: open descriptors, threads and resident
// memory. Descriptors and threads are counted at their fewest over a few looks, since the
// worker opens the log for each record and closes it at once.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <thread>

inline int EntriesIn(const char* folder) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
}

struct ProcessFigures {
  int descriptors = 0;
  int threads = 0;
  int64_t residentBytes = 0;
};

inline int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0;
  int64_t resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

inline ProcessFigures MeasureProcess() {
  ProcessFigures figures{1 << 30, 1 << 30, ResidentBytes()};
  for (int look = 0; look < 20; ++look) {
    // The folder's own descriptor, open while it is read, is not counted.
    figures.descriptors = std::min(figures.descriptors, EntriesIn("/proc/self/fd") - 1);
    figures.threads = std::min(figures.threads, EntriesIn("/proc/self/task"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return figures;
}

// What each open descriptor leads to ("3 -> /dev/pts/4"), to tell which one came or went.
inline std::set<std::string> DescriptorTargets() {
  std::set<std::string> targets;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return targets;
  const int own = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
    char target[512] = {};
    const std::string path = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    targets.insert(std::string(entry->d_name) + " -> " +
                   std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0));
  }
  closedir(dir);
  return targets;
}

// The names of the process's threads, one entry each ("QDBusConnection", "templogger"...).
inline std::multiset<std::string> ThreadNames() {
  std::multiset<std::string> names;
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    names.insert(name);
  }
  closedir(dir);
  return names;
}
