// Root opens any file whatever its mode, so a test that needs a refused open gives up, for
// its own thread and its own duration, the two capabilities that let root pass file modes.
// For any other user the modes already hold and this does nothing.
#pragma once

#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <string>

class WithoutFileOverride {
 public:
  WithoutFileOverride() {
    if (::geteuid() != 0) return;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, saved_, sizeof reduced);
    reduced[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
    active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutFileOverride() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutFileOverride(const WithoutFileOverride&) = delete;
  WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

// Makes `path` what udev makes a serial port: the dialout group's to read and write and
// nobody else's (for a user other than root, a group of the user's own, which the owner's
// empty rights still shut out); with `groupMayOpen` false, not even the group's. True when
// the file could be changed.
inline bool MakeGroupOnlyPort(const std::string& path, bool groupMayOpen = true) {
  const struct group* dialout = ::getgrnam("dialout");
  const gid_t gid = (::geteuid() == 0 && dialout) ? dialout->gr_gid : ::getegid();
  return ::chown(path.c_str(), static_cast<uid_t>(-1), gid) == 0 &&
         ::chmod(path.c_str(), groupMayOpen ? 0060 : 0000) == 0;
}
