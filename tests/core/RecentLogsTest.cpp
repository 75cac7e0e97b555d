// The list of recent logs: what each use of a log makes of the list, and the list kept in
// recent.conf across starts.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "core/RecentLogs.h"
#include "core/RecentLogsFile.h"
#include "tests/support/ScopedConfigHome.h"
#include "tests/support/WholeFile.h"

namespace {

using Names = std::vector<std::string>;

// "/l/1" ... "/l/<n>": n logs, the first named the newest.
Names Logs(int first, int last) {
  Names names;
  // Both ends are included: Logs(1, 9) gives nine names, and a last below first gives none.
  for (int i = first; i <= last; ++i) names.push_back("/l/" + std::to_string(i));
  return names;
}

TEST(RecentLogs, EachUseOfALogPutsItFirst) {
  struct Case {
    const char* what;
    Names before;
    std::string added;
    Names after;
  };
  // Names are compared in cleaned form: in "/d/x/..//./a.txt" the "x/.." cancels out and the extra
  // slash and dot go, leaving "/d/a.txt".
  const Case cases[] = {
      {"a first log", {}, "/a.txt", {"/a.txt"}},
      {"a new one goes in front", {"/a.txt"}, "/b.txt", {"/b.txt", "/a.txt"}},
      {"one used again moves to the front, once",
       {"/a.txt", "/b.txt", "/c.txt"},
       "/c.txt",
       {"/c.txt", "/a.txt", "/b.txt"}},
      {"the newest used again stays as it is",
       {"/a.txt", "/b.txt"},
       "/a.txt",
       {"/a.txt", "/b.txt"}},
      {"one name written another way is the same log",
       {"/d/a.txt", "/b.txt"},
       "/d/x/..//./a.txt",
       {"/d/a.txt", "/b.txt"}},
      {"the eleventh drops the oldest", Logs(1, 10), "/new",
       [] {
         // Ten is the limit, so with "/new" in front only the first nine old names stay and
         // "/l/10" falls off.
         Names n = Logs(1, 9);
         n.insert(n.begin(), "/new");
         return n;
       }()},
      {"a full list with one used again loses none", Logs(1, 10), "/l/10",
       [] {
         // The same nine names, but here "/l/10" is the one used again: it must be taken out
         // before the limit applies, or another log would be lost.
         Names n = Logs(1, 9);
         n.insert(n.begin(), "/l/10");
         return n;
       }()},
      {"an empty name is no log", {"/a.txt"}, "", {"/a.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecentLogs logs(c.before);
    logs.Add(c.added);
    EXPECT_EQ(logs.Names(), c.after);
  }
}

TEST(RecentLogs, RemovingTakesOffOnlyThatLog) {
  struct Case {
    Names before;
    std::string removed;
    Names after;
  };
  // Removal cleans the name as adding does, so "/d/./a" takes off "/d/a"; an unknown name changes
  // nothing.
  const Case cases[] = {
      {{"/a", "/b", "/c"}, "/b", {"/a", "/c"}},
      {{"/a", "/b"}, "/x", {"/a", "/b"}},
      {{"/d/a"}, "/d/./a", {}},
      {{}, "/a", {}},
  };
  for (const Case& c : cases) {
    RecentLogs logs(c.before);
    logs.Remove(c.removed);
    EXPECT_EQ(logs.Names(), c.after) << c.removed;
  }
}

// What a hand-edited or older file holds is brought back to a list the menu can show.
TEST(RecentLogs, AStoredListIsKeptInOrderWithoutRepeatsOrBlanks) {
  // The blank and the second "/a" must not use up places in the list.
  Names stored = {"/a", "", "/b", "/a"};
  const Names more = Logs(1, 12);
  stored.insert(stored.end(), more.begin(), more.end());
  Names expected = {"/a", "/b"};
  // "/a" and "/b" take two of the ten places, so eight of the twelve further names fit and "/l/9"
  // to "/l/12" are cut from the end.
  const Names kept = Logs(1, 8);
  expected.insert(expected.end(), kept.begin(), kept.end());
  EXPECT_EQ(RecentLogs(stored).Names(), expected);
}

TEST(RecentLogs, KeptInRecentConfAcrossStarts) {
  QTemporaryDir config;
  // Must be in place before the first load, so that the test reads and writes below the temporary
  // directory. Declared after it, it is also undone before the directory is deleted.
  const ScopedConfigHome home(QFile::encodeName(config.path()).toStdString());
  EXPECT_TRUE(LoadRecentLogs().Names().empty()) << "no file yet: no logs";
  RecentLogs logs;
  // The comma, the spaces and the letters beyond ASCII must come back as part of one name, not
  // split or changed.
  for (const char* name : {"/data/one, two.txt", "/data/ä ö.txt", "/data/last.txt"}) {
    logs.Add(name);
  }
  // The result converts to false on success.
  ASSERT_FALSE(SaveRecentLogs(logs));
  EXPECT_TRUE(QFile::exists(config.filePath(QStringLiteral("templogger/recent.conf"))));
  // The last name added was put in front, so the stored order is the reverse of the loop's.
  EXPECT_EQ(LoadRecentLogs().Names(),
            (Names{"/data/last.txt", "/data/ä ö.txt", "/data/one, two.txt"}));
}

}  // namespace
