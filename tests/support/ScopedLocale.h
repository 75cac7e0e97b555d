// Switching the whole C locale for one scope: dates and times are written and read back
// under the user's locale, and numbers must not follow it.
#pragma once

#include <clocale>
#include <string>

// Sets the whole locale and puts the previous one back afterwards.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

#define ASSERT_LOCALE(scoped, name) \
  ASSERT_TRUE((scoped).ok()) << "locale " << (name) << " is missing: run tools/install-deps.sh"
