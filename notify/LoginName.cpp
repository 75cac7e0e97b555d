// The login name of the user the program runs as.
#include "notify/LoginName.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// The effective user's name in the password database (files, LDAP, whatever the system looks
// in), or empty. getpwuid_r, since another thread may be looking up users too.
std::string AccountName(uid_t uid) {
  std::vector<char> buffer(1024);
  passwd entry{};
  passwd* found = nullptr;
  int error = 0;
  while ((error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 4);
  }
  if (error != 0 || found == nullptr || found->pw_name == nullptr) return {};
  return found->pw_name;
}

}  // namespace

std::string ChooseLoginName(const char* account, const char* logname, const char* user,
                            unsigned long uid) {
  for (const char* name : {account, logname, user}) {
    if (name != nullptr && *name != '\0') return name;
  }
  return std::to_string(uid);
}

std::string LoginName() {
  const uid_t uid = geteuid();
  const std::string account = AccountName(uid);
  return ChooseLoginName(account.c_str(), std::getenv("LOGNAME"), std::getenv("USER"), uid);
}
