// Who the audit trail names: the user the program runs as, by login name.
#pragma once

#include <string>

// The login name of the effective user from the password database; when it has no entry
// there (a container, a uid without an account), $LOGNAME, then $USER; when neither is set
// either, the numeric uid.
std::string LoginName();

// LoginName's choice apart from the system: the first of the three names that is given and
// not empty, else `uid` in decimal.
std::string ChooseLoginName(const char* account, const char* logname, const char* user,
                            unsigned long uid);
