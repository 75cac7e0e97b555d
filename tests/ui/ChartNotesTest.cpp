// Notes on the chart in the real window: written through the program's own text dialog with
// the moment under the mouse, kept as NOTE lines in the events file beside the log, drawn as
// flags whose text shows on hover, printed into a real PDF and found there, exported as the
// CSV's note column, changed and taken away from the flag's own menu by lines added after the
// others, and read back when the log is opened again. A log another copy of the logger records
// into gets no note.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "annotate/RecordedEvents.h"
#include "chart/NoteFlags.h"
#include "chart/TemperatureChart.h"
#include "files/LogLock.h"
#include "files/PosixFile.h"
#include "notify/AuditTrail.h"
#include "tests/support/LocalDate.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/PrintedPage.h"
#include "tests/support/WholeFile.h"
#include "ui/ChartAnnotations.h"
#include "ui/ChartMenu.h"
#include "ui/NoteCommands.h"
#include "ui/RS_23.h"
#include "ui/StatusLine.h"

namespace {

// Readings every ten minutes from 08:00 on 11 December 2026.
std::string ColdRoomLog() {
  std::string text = "VELMO - Temperature saving:  12/11/26\r\n\r\n";
  for (int i = 0; i < 12; ++i) {
    char record[64];
    std::snprintf(record, sizeof record, "%d\t%02d:%02d:00\t+%06.1f\r\n", i + 1, 8 + i / 6,
                  i % 6 * 10, 4.0 + 0.1 * i);
    text += record;
  }
  return text;
}

// The events file's lines, split.
std::vector<RecordedEvent> EventsIn(const std::string& path) {
  std::vector<RecordedEvent> events;
  const std::string text = ReadFile(path);
  for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos;
       from = end + 1) {
    if (auto event = ParseEventsLine(std::string_view(text).substr(from, end - from))) {
      events.push_back(*event);
    }
  }
  return events;
}

class ChartNotes : public LoggerFixture {
 protected:
  void SetUp() override {
    StartWindow();
    log = dir.File("cold-room.txt");
    events = dir.File("cold-room.events.txt");
    WriteFile(log, ColdRoomLog());
    form->OpenLog(QString::fromStdString(log));
    Settle();
  }

  QCustomPlot& Plot() { return *form->Chart().Plot(); }
  NoteFlags& Flags() { return form->Annotations().Flags(); }
  void Settle() {
    Plot().replot(QCustomPlot::rpImmediateRefresh);
    QApplication::processEvents();
  }
  // The plot's pixel at the moment `at`, halfway up.
  QPoint PixelAt(DateTime at) {
    const double key = KeyFromDateTime(at - form->Chart().DayZero());
    return QPoint(static_cast<int>(std::lround(Plot().xAxis->coordToPixel(key))),
                  Plot().axisRect()->rect().center().y());
  }
  // Just above the foot of the flag of the note shown first.
  QPoint OnFlag() { return Flags().FlagFoot(0) + QPoint(3, -NoteFlags::kHeight + 3); }
  void RightClick(QPoint at) { emit Plot().customContextMenuRequested(at); }
  void Choose(const QString& item) {
    QAction* action = form->ChartCommands().Item(item);
    ASSERT_NE(action, nullptr) << item.toStdString();
    action->trigger();
  }
  void ChooseOnFlag(const QString& item) {
    for (QAction* action : form->Notes().FlagMenu().actions()) {
      if (action->text() == item) return action->trigger();
    }
    FAIL() << "no " << item.toStdString();
  }

  std::string log;
  std::string events;
};

TEST_F(ChartNotes, WrittenDrawnPrintedExportedChangedRemovedAndReadBack) {
  const DateTime door = LocalDateTime(2026, 12, 11, 8, 31, 0);
  RightClick(PixelAt(door));
  dialogs.typedIntoDialog = QStringLiteral("Door opened, stock moved in");
  Choose(QStringLiteral("Add a note here…"));
  EXPECT_EQ(dialogs.offeredInDialog, QString());

  std::vector<RecordedEvent> lines = EventsIn(events);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].kind, "NOTE");
  ASSERT_EQ(lines[0].fields.size(), 4u);
  EXPECT_EQ(lines[0].fields[0], form->Audit().User());
  EXPECT_EQ(lines[0].fields[1], "1");
  const std::optional<DateTime> at = ParseEventsTime(lines[0].fields[2], 'T');
  ASSERT_TRUE(at);
  // The moment under the mouse, to the pixel's worth of seconds.
  EXPECT_NEAR(*at, door, 30 * kOneSecond);
  EXPECT_EQ(lines[0].fields[3], "Door opened, stock moved in");

  // A flag, its text on hover only.
  ASSERT_EQ(Flags().Shown().size(), 1u);
  Settle();
  QTest::mouseMove(&Plot(), OnFlag());
  EXPECT_EQ(Flags().HoverText(), QStringLiteral("Door opened, stock moved in"));
  QTest::mouseMove(&Plot(), OnFlag() + QPoint(60, -80));
  EXPECT_EQ(Flags().HoverText(), QString());
  ASSERT_EQ(Flags().Labels().size(), 1u);
  EXPECT_FALSE(Flags().Labels()[0]->layer()->visible()) << "the text is for paper";

  // On paper the text stands beside its flag (the page is read at the end).
  const std::string pdf = dir.File("printed.pdf");
  PrintIntoPdf(dialogs, pdf);
  form->Drukuj1Click(nullptr);
  EXPECT_FALSE(Flags().Labels()[0]->layer()->visible()) << "and not on the screen after";

  // The CSV's note column, on the reading nearest the note: 08:30.
  dialogs.fileAnswers.push_back(QString::fromStdString(dir.File("points.csv")));
  Choose(QStringLiteral("Export points in view as CSV…"));
  const std::string csv = ReadFile(dir.File("points.csv"));
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "time,temperature,note");
  const std::size_t noted = csv.find("T08:30:00");
  ASSERT_NE(noted, std::string::npos) << csv;
  EXPECT_EQ(csv.substr(noted, csv.find("\r\n", noted) - noted).substr(15),
            ",4.3,\"Door opened, stock moved in\"");
  EXPECT_EQ(csv.find("stock moved", noted + 40), std::string::npos) << "on one line only";

  // Changed from the flag's own menu: a line added, none rewritten.
  const std::string before = ReadFile(events);
  ASSERT_TRUE(form->Notes().OfferFlagMenu(OnFlag()));
  dialogs.typedIntoDialog = QStringLiteral("Door shut at 08:40");
  ChooseOnFlag(QStringLiteral("Edit note…"));
  EXPECT_EQ(dialogs.offeredInDialog, QStringLiteral("Door opened, stock moved in"));
  std::string after = ReadFile(events);
  EXPECT_EQ(after.substr(0, before.size()), before);
  lines = EventsIn(events);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].kind, "NOTE-CHANGED");
  EXPECT_EQ(lines[1].fields[2], "Door shut at 08:40");
  EXPECT_EQ(Flags().Shown().at(0).text, QStringLiteral("Door shut at 08:40"));

  // Read back when the log is opened again.
  CloseWindow();
  StartWindow();
  form->OpenLog(QString::fromStdString(log));
  Settle();
  ASSERT_EQ(Flags().Shown().size(), 1u);
  EXPECT_EQ(Flags().Shown()[0].text, QStringLiteral("Door shut at 08:40"));
  EXPECT_NEAR(Flags().Shown()[0].x + form->Chart().DayZero(), *at, 0.5 * kOneSecond);

  // Taken away, once the user says so.
  dialogs.confirmAnswer = false;
  ASSERT_TRUE(form->Notes().OfferFlagMenu(OnFlag()));
  ChooseOnFlag(QStringLiteral("Remove note"));
  EXPECT_EQ(Flags().Shown().size(), 1u);
  dialogs.confirmAnswer = true;
  ASSERT_TRUE(form->Notes().OfferFlagMenu(OnFlag()));
  ChooseOnFlag(QStringLiteral("Remove note"));
  EXPECT_TRUE(Flags().Shown().empty());
  const std::string removed = ReadFile(events);
  EXPECT_EQ(removed.substr(0, after.size()), after);
  lines = EventsIn(events);
  EXPECT_EQ(lines.back().kind, "NOTE-REMOVED");
  EXPECT_EQ(lines.back().fields[1], "1");

  // The page printed above, read last: its reader runs as a child process, and under
  // ThreadSanitizer no thread may start after that (the CSV export and the window start some).
  const QString printed = PrintedText(pdf).simplified();
  EXPECT_TRUE(printed.contains(QStringLiteral("Door opened, stock moved in")))
      << printed.toStdString();
}

// N over the chart writes a note about the moment under the mouse; a cancelled or empty note
// writes nothing; a note the events file cannot take yet is held back and written in order; a
// log another copy of the logger records into gets no note at all.
TEST_F(ChartNotes, TheKeyCancellingAFileThatWaitsAndAnotherCopysLog) {
  const DateTime defrost = LocalDateTime(2026, 12, 11, 9, 12, 0);
  QTest::mouseMove(&Plot(), PixelAt(defrost));
  dialogs.textAnswers = {QStringLiteral("  defrost  "), QString(), QStringLiteral("   ")};
  QTest::keyClick(&Plot(), Qt::Key_N);
  QTest::keyClick(&Plot(), Qt::Key_N);
  QTest::keyClick(&Plot(), Qt::Key_N);
  std::vector<RecordedEvent> lines = EventsIn(events);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].fields[3], "defrost");
  EXPECT_NEAR(*ParseEventsTime(lines[0].fields[2], 'T'), defrost, 30 * kOneSecond);

  // The events file cannot be written for a while (a folder stands at its name): the note
  // shows, the window says it is not in the file yet, and it is written, in order, once the
  // file can be.
  const std::string lines1 = ReadFile(events);
  std::filesystem::rename(events, events + ".kept");
  std::filesystem::create_directory(events);
  dialogs.textAnswers = {QStringLiteral("held back")};
  QTest::keyClick(&Plot(), Qt::Key_N);
  ASSERT_FALSE(dialogs.Texts(QStringLiteral("error")).isEmpty());
  EXPECT_TRUE(dialogs.Texts(QStringLiteral("error"))
                  .constLast()
                  .startsWith(QStringLiteral("The note is not in the events file yet: ")))
      << dialogs.Texts(QStringLiteral("error")).constLast().toStdString();
  EXPECT_EQ(Flags().Shown().size(), 2u);
  std::filesystem::remove(events);
  std::filesystem::rename(events + ".kept", events);
  dialogs.textAnswers = {QStringLiteral("after it")};
  QTest::keyClick(&Plot(), Qt::Key_N);
  lines = EventsIn(events);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].fields[3], "held back");
  EXPECT_EQ(lines[2].fields[3], "after it");
  EXPECT_EQ(lines[2].fields[1], "3");
  EXPECT_EQ(ReadFile(events).substr(0, lines1.size()), lines1);

  // Another logger holds the log: its events file is that logger's alone.
  UniqueFd held;
  ASSERT_EQ(OpenRegularFd(log.c_str(), O_RDONLY, 0, held), 0);
  LogLock lock;
  ASSERT_EQ(lock.Take(held.Get()), LogLock::Outcome::Locked);
  const std::size_t asked = dialogs.Texts(QStringLiteral("ask")).size();
  QTest::keyClick(&Plot(), Qt::Key_N);
  EXPECT_EQ(dialogs.Texts(QStringLiteral("ask")).size(), asked) << "not even asked";
  ASSERT_FALSE(dialogs.Texts(QStringLiteral("message")).isEmpty());
  EXPECT_TRUE(dialogs.Texts(QStringLiteral("message"))
                  .constLast()
                  .startsWith(QStringLiteral("Another copy of the logger is recording into")));
  EXPECT_EQ(EventsIn(events).size(), 3u);
}

// A log opened to view and saved under another name takes its notes along: the copy is the log
// from then on, and its events file holds them, then the save.
TEST_F(ChartNotes, SavedAsTheNotesGoAlong) {
  RightClick(PixelAt(LocalDateTime(2026, 12, 11, 8, 45, 0)));
  dialogs.textAnswers = {QStringLiteral("before the save")};
  Choose(QStringLiteral("Add a note here…"));
  const std::string copy = dir.File("cold-room-week50.txt");
  dialogs.fileAnswers.push_back(QString::fromStdString(copy));
  form->Zapisz1->trigger();
  ASSERT_TRUE(dialogs.Texts(QStringLiteral("error")).isEmpty())
      << dialogs.Texts(QStringLiteral("error")).join('\n').toStdString();
  const std::vector<RecordedEvent> lines = EventsIn(dir.File("cold-room-week50.events.txt"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind, "NOTE");
  EXPECT_EQ(lines[1].kind, "SAVED-AS");
  EXPECT_EQ(EventsIn(events).size(), 1u) << "the old log's file as it was";

  CloseWindow();
  StartWindow();
  form->OpenLog(QString::fromStdString(copy));
  ASSERT_EQ(Flags().Shown().size(), 1u);
  EXPECT_EQ(Flags().Shown()[0].text, QStringLiteral("before the save"));
}

// A log whose first line names no date that can be read has points without a day: its events
// file's moments have no place among them, and a note written on it would be kept with a wrong
// date, one the file's reader then refuses. The note is refused and the status line says why
// the events file is not shown.
TEST_F(ChartNotes, NoneOnALogWithoutADay) {
  std::string text = ColdRoomLog();
  text.replace(text.find("12/11/26"), 8, "Thursday");
  const std::string undated = dir.File("undated.txt");
  WriteFile(undated, text);
  const std::string undatedEvents = dir.File("undated.events.txt");
  const std::string eventsText =
      "2026-12-11 08:20:00\tALARM-HIGH\treading=8.2 threshold=8\n"
      "2026-12-11 08:40:00\tNOTE\tanna\t1\t2026-12-11T08:30:00\tdoor open\n";
  WriteFile(undatedEvents, eventsText);
  form->OpenLog(QString::fromStdString(undated));
  Settle();
  ASSERT_EQ(form->Chart().PointCount(), 12) << "the readings open as before";
  EXPECT_TRUE(form->Status().Text().contains(QStringLiteral("cannot be placed on the chart")))
      << form->Status().Text().toStdString();

  const std::size_t asked = dialogs.Texts(QStringLiteral("ask")).size();
  dialogs.textAnswers = {QStringLiteral("too late")};
  QTest::mouseMove(&Plot(), Plot().axisRect()->rect().center());
  QTest::keyClick(&Plot(), Qt::Key_N);
  EXPECT_EQ(dialogs.Texts(QStringLiteral("ask")).size(), asked) << "not even asked";
  // What was there stays, and no note follows it.
  const std::string after = ReadFile(undatedEvents);
  ASSERT_EQ(after.substr(0, eventsText.size()), eventsText);
  EXPECT_EQ(after.find("\tNOTE\t", eventsText.size()), std::string::npos) << after;
  ASSERT_FALSE(dialogs.Texts(QStringLiteral("message")).isEmpty());
  EXPECT_TRUE(dialogs.Texts(QStringLiteral("message"))
                  .constLast()
                  .startsWith(QStringLiteral("The first line of this log names no date")));

  // The dated log again: notes are taken on it as before.
  form->OpenLog(QString::fromStdString(log));
  Settle();
  dialogs.textAnswers = {QStringLiteral("dated")};
  QTest::keyClick(&Plot(), Qt::Key_N);
  ASSERT_EQ(EventsIn(events).size(), 1u);
}

}  // namespace
