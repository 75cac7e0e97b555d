// Advice about serial ports the system refused to open.
#include "core/RefusedPorts.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/JoinedList.h"

namespace {

void AddOnce(std::vector<std::string>& items, const std::string& item) {
  if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

// The group that may read and write the device, or empty when there is none to join: the
// device cannot be examined, its group lacks read or write, or it is root's own group.
std::string GroupToJoin(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  if ((info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || info.st_gid == 0) return {};
  if (const struct group* group = ::getgrgid(info.st_gid)) return group->gr_name;
  return std::to_string(info.st_gid);
}

std::string UserName() {
  if (const struct passwd* user = ::getpwuid(::geteuid())) return user->pw_name;
  if (const char* name = std::getenv("USER")) return name;
  return "$USER";
}

}  // namespace

bool IsPermissionRefusal(int error) { return error == EACCES || error == EPERM; }

std::string RefusedPortsAdvice(const std::vector<std::string>& paths) {
  if (paths.empty()) return {};
  std::vector<std::string> groups;
  std::vector<std::string> withoutGroup;
  for (const std::string& path : paths) {
    const std::string group = GroupToJoin(path);
    if (group.empty()) {
      AddOnce(withoutGroup, path);
    } else {
      AddOnce(groups, group);
    }
  }

  std::string advice =
      "The system refused to open " + JoinedList(paths) + ": your user may not use " +
      (paths.size() == 1 ? "this port" : "these ports") + ", so a meter there could not answer.";
  if (!groups.empty()) {
    advice += "\n\nA serial port may be opened by the members of its group. Join " +
              std::string(groups.size() == 1 ? "the group " : "the groups ") + JoinedList(groups) +
              ":";
    for (const std::string& group : groups) {
      advice += "\n    sudo adduser " + UserName() + " " + group;
    }
    advice += "\nthen log out and in again, and press Connect.";
  }
  if (!withoutGroup.empty()) {
    advice += "\n\nNo group may open " + JoinedList(withoutGroup) +
              "; ask your administrator for read and write access to " +
              (withoutGroup.size() == 1 ? "it." : "them.");
  }
  return advice;
}
