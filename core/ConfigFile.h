// The program's own preferences beyond the design, each a file in QSettings' format in the
// user's configuration folder (~/.config/templogger/<name>.conf). QSettings never opens that
// file itself, since it would wait forever on a named pipe there and save through a symbolic
// link onto whatever the link names: the file is read and replaced here, as a regular file
// only, and QSettings works on a copy in a private folder.
#pragma once

#include <sys/types.h>

#include <QVariantMap>
#include <string>

// What went wrong with a configuration file; nothing when `what` is empty.
struct ConfigTrouble {
  std::string file;  // as the user knows it: the home folder shown as "~"
  // "is a symbolic link"; for a save also what became of the file: "cannot be written (the
  // disk is full), and it is left as it was"
  std::string what;

  explicit operator bool() const { return !what.empty(); }
  // "~/.config/templogger/window.conf is a symbolic link"
  std::string Sentence() const { return file + " " + what; }
};

class ConfigFile {
 public:
  // `name` is the file's name without ".conf"; `mode` the permission bits the file is made
  // with (0600: its owner's alone, also while it is being saved), narrowed by the umask.
  explicit ConfigFile(std::string name, mode_t mode = 0666);

  // $XDG_CONFIG_HOME/templogger/<name>.conf, or under ~/.config: where QSettings keeps it.
  std::string Path() const;

  // The values kept, by key; none when there is no file yet. A file that cannot be read as one
  // (a link, a named pipe, a device, a folder, larger than 1 MiB, unreadable) gives none, is
  // left alone, and `trouble` says what stands there.
  QVariantMap Load(ConfigTrouble& trouble) const;

  // Sets `values` and keeps the file's other keys, then puts the new file in place whole. On
  // any failure the old file stays as it was, byte for byte, and the trouble says what failed;
  // a link, a named pipe, a device or a folder at the file's name is refused and left alone.
  ConfigTrouble Save(const QVariantMap& values) const;

 private:
  std::string name_;
  mode_t mode_;
};

// Tells "templogger: <trouble>; <consequence>." on standard error, the first time a trouble of
// this file comes up in the run: a file met at start-up and again at exit is told once.
void TellOnce(const ConfigTrouble& trouble, const std::string& consequence);
