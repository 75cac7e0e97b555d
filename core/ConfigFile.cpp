// Configuration files read and saved as regular files only, parsed by QSettings from a copy.
#include "core/ConfigFile.h"

#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "files/FileNames.h"
#include "files/PosixFile.h"
#include "files/RegularFileBytes.h"

namespace {

// No preferences file comes near this; a larger one was not written by the program.
constexpr std::size_t kMostConfigBytes = 1024 * 1024;
// The folder may name what the user has configured: others need not look in.
constexpr mode_t kFolderMode = 0700;

std::string Shown(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return path;
  std::string prefix = home;
  if (prefix.back() != '/') prefix += '/';
  return path.rfind(prefix, 0) == 0 ? "~/" + path.substr(prefix.size()) : path;
}

// What stands at the name instead of a file that can be read, or why it cannot be.
std::string NotReadable(int error) {
  if (const std::string what = WhatStandsThere(error); !what.empty()) return "is " + what;
  if (error == EFBIG) return "is larger than 1 MiB, more than any settings file holds";
  return "cannot be read (" + ReasonOf(error) + ")";
}

// QSettings' copy lives in a folder only this user may enter (QTemporaryDir makes it 0700):
// in the session's runtime folder where there is one, since that is never left on a disk.
QString ScratchBase() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
    return runtime;
  }
  return QDir::tempPath();
}

// QSettings' copy of a file, in its own folder that goes with it.
class Scratch {
 public:
  Scratch() : folder_(ScratchBase() + QStringLiteral("/templogger-config-XXXXXX")) {}
  bool IsValid() const { return folder_.isValid(); }
  std::string Base() const { return QFile::encodeName(ScratchBase()).toStdString(); }
  QString Name() const { return folder_.filePath(QStringLiteral("copy.conf")); }
  std::string Path() const { return QFile::encodeName(Name()).toStdString(); }

  // Puts `bytes` in the copy; empty, or why it cannot be made.
  std::string Put(const std::string& bytes) const {
    if (!IsValid()) return "no private folder can be made there";
    UniqueFd fd;
    int error = OpenFd(Path().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600, fd);
    if (error == 0) error = WriteAll(fd.Get(), bytes);
    if (error == 0) error = CloseFd(fd);
    return error == 0 ? std::string() : ReasonOf(error);
  }

 private:
  QTemporaryDir folder_;
};

}  // namespace

ConfigFile::ConfigFile(std::string name, mode_t mode) : name_(std::move(name)), mode_(mode) {}

std::string ConfigFile::Path() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QFile::encodeName(folder).toStdString() + "/templogger/" + name_ + ".conf";
}

QVariantMap ConfigFile::Load(ConfigTrouble& trouble) const {
  trouble = {};
  const std::string path = Path();
  std::string bytes;
  if (const int error = ReadRegularFile(path, kMostConfigBytes, bytes)) {
    if (error != ENOENT) trouble = {Shown(path), NotReadable(error)};
    return {};
  }
  const Scratch scratch;
  if (const std::string why = scratch.Put(bytes); !why.empty()) {
    trouble = {Shown(path), "cannot be read: no copy of it can be made in " +
                                Shown(scratch.Base()) + " (" + why + ")"};
    return {};
  }
  const QSettings settings(scratch.Name(), QSettings::NativeFormat);
  QVariantMap values;
  for (const QString& key : settings.allKeys()) values.insert(key, settings.value(key));
  return values;
}

ConfigTrouble ConfigFile::Save(const QVariantMap& values) const {
  const std::string path = Path();
  const std::string file = Shown(path);
  // What the file holds is read first, so that the keys this save does not set stay; what
  // cannot be read so is not replaced either.
  std::string bytes;
  if (const int error = ReadRegularFile(path, kMostConfigBytes, bytes);
      error != 0 && error != ENOENT) {
    const bool refused = !WhatStandsThere(error).empty();
    return {file, NotReadable(error) +
                      (refused ? ", and it is left alone" : ", and it is left as it was")};
  }
  const Scratch scratch;
  const auto noCopy = [&](const std::string& why) {
    return ConfigTrouble{file, "cannot be written: its new content cannot be made in " +
                                   Shown(scratch.Base()) + " (" + why +
                                   "), and it is left as it was"};
  };
  if (const std::string why = scratch.Put(bytes); !why.empty()) return noCopy(why);
  {
    QSettings settings(scratch.Name(), QSettings::NativeFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
      settings.setValue(it.key(), it.value());
    }
    settings.sync();
    if (settings.status() != QSettings::NoError) return noCopy("the copy cannot be written");
  }
  std::string saved;
  if (const int error = ReadRegularFile(scratch.Path(), kMostConfigBytes, saved)) {
    return noCopy(ReasonOf(error));
  }

  if (const int error = MakeFoldersFor(path, kFolderMode)) {
    return {file, "cannot be written: its folder cannot be made (" + ReasonOf(error) + ")"};
  }
  const ReplaceFailure failure = ReplaceRegularFile(path, saved, mode_);
  switch (failure.step) {
    case ReplaceStep::None:
      return {};
    case ReplaceStep::Refused:
      return {file, NotReadable(failure.error) + ", and it is left alone"};
    case ReplaceStep::SyncFolder:
      // The new file is in place; only the disk's word that it stays there is missing.
      return {file,
              "was replaced, but the disk did not confirm it (" + ReasonOf(failure.error) + ")"};
    default:
      return {file,
              "cannot be written (" + ReasonOf(failure.error) + "), and it is left as it was"};
  }
}

void TellOnce(const ConfigTrouble& trouble, const std::string& consequence) {
  static std::mutex mutex;
  static std::set<std::string> told;
  const std::lock_guard lock(mutex);
  if (!told.insert(trouble.file).second) return;
  std::fprintf(stderr, "templogger: %s; %s.\n", trouble.Sentence().c_str(), consequence.c_str());
}
