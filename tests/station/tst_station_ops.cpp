// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The station for its operators, the real window offscreen against simulated
// chips on ptys: the command line's options over the saved set-up (the steps
// the chips get, the fields locked), --lock, a chip programmed without a
// verify, a stop counted apart (in the window and in the report of its log),
// 64 ports on a 1280×1024 screen, the keys, a refused round, the database's
// state from the start, a relative port and the options checked at launch.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "common/texts.h"
#include "config_files.h"
#include "json_lines.h"
#include "link/user_config.h"
#include "shell/gui_arguments.h"
#include "sim_chips.h"
#include "station/port_tile.h"
#include "station/station_setup.h"
#include "station/station_window.h"

using namespace yelk;
using namespace yelk::test;

namespace {

constexpr int RoundMs = 60000;
constexpr int FieldAddress = 0x7FF0;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QByteArray Program() {
  QByteArray bytes(0x800, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 + (i >> 8));
  return bytes;
}

// Every field of the set-up by its name.
const QStringList SetupFields = {"StationFile",       "StationChip",       "StationErase",      "StationVerify",
                                 "StationPorts",      "StationSerial",     "StationSerialSource",
                                 "StationSerialStart", "StationSerialFile", "StationSerialName", "StationLog",
                                 "StationDb",         "StationName",       "StationExpectCrc"};

QString Notice(const StationWindow& station) { return station.findChild<QLabel*>("StationMessage")->text(); }
QString Counts(const StationWindow& station) { return station.findChild<QLabel*>("StationCounts")->text(); }
QString DatabaseLine(const StationWindow& station) { return station.findChild<QLabel*>("StationDatabase")->text(); }

bool RunRound(StationWindow& station) {
  QSignalSpy finished(&station, &StationWindow::RoundFinished);
  station.StartRound();
  return finished.wait(RoundMs);
}

// The fields that cannot be changed, by name.
QStringList Locked(const StationWindow& station) {
  QStringList locked;
  for (const QString& name : SetupFields) {
    const QWidget* field = station.findChild<QWidget*>(name);
    if (field && !field->isEnabled()) locked << name;
  }
  return locked;
}

// The widgets the operator could use, but for Start and Przerwij.
QStringList UsableControls(const QWidget& window) {
  QStringList usable;
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    const bool control = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
                         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QListWidget*>(widget);
    const QString name = widget->objectName();
    if (control && widget->isEnabled() && name != "StationStart" && name != "StationStop")
      usable << (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name);
  }
  return usable;
}

// The answer to the next question box, once it is up, by the key the
// operator presses in it; its text and ready answer kept for the test.
struct QuestionSeen {
  QString text;
  QString readyAnswer;
};

void PressInNextQuestion(QWidget& owner, Qt::Key key, QuestionSeen* seen) {
  auto* poll = new QTimer(&owner);
  QObject::connect(poll, &QTimer::timeout, [poll, key, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen->text = box->text();
    seen->readyAnswer = box->defaultButton() ? box->defaultButton()->text() : QString();
    poll->deleteLater();
    QTest::keyClick(box, key);
  });
  poll->start(50);
}

}  // namespace

class TestStationOps : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void commandLineOverTheSavedSetup_data();
  void commandLineOverTheSavedSetup();
  void lockedStationHasStartAndStopOnly();
  void stopIsCountedApart();
  void sixtyFourPortsFitTheScreen();
  void spaceTicksAPortInTheChecklist();
  void enterStartsButNotFromATextField();
  void closeQuestionIsNoUnlessSaidYes();
  void refusedRoundClearsTheLastTiles();
  void databaseStateFromTheStart();
  void relativePortAsTheCommandLineTakesIt();
  void badOptionsRefusedAtLaunch_data();
  void badOptionsRefusedAtLaunch();
  void launchRefusalIsAUsageError();

 private:
  // `yelkisp --production ARGS` over `saved` (the [station] group's lines),
  // as the program does: the arguments parsed, the saved set-up read, the
  // options put over it; the window, or why it was refused.
  std::optional<QString> Launch(const QByteArray& saved, const QStringList& args,
                                std::unique_ptr<StationWindow>& window);
  QString Fill(QString text, const Sims& sims) const;

  std::unique_ptr<ConfigHome> m_home;
  QString m_file;
};

void TestStationOps::initTestCase() { text::SetLanguage(text::Language::Polish); }

// One configuration home at a time: each one puts back the one before it.
void TestStationOps::init() {
  m_home.reset();
  m_home = std::make_unique<ConfigHome>();
  QVERIFY(m_home->IsValid());
  // Each case's spool and the station's record of its numbers are its own.
  qputenv("XDG_STATE_HOME", QFile::encodeName(m_home->Scratch("state")));
  m_file = m_home->Scratch("app.bin");
  QFile file(m_file);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(Program()) == Program().size());
}

QString TestStationOps::Fill(QString text, const Sims& sims) const {
  text.replace("FILE", m_file).replace("SCRATCH", m_home->Scratch(""));
  if (!sims.empty()) text.replace("PORT", sims[0]->device());
  return text;
}

std::optional<QString> TestStationOps::Launch(const QByteArray& saved, const QStringList& args,
                                              std::unique_ptr<StationWindow>& window) {
  QDir().mkpath(QFileInfo(m_home->FilePath()).path());
  QFile config(m_home->FilePath());
  if (!config.open(QIODevice::WriteOnly) || config.write("[station]\n" + saved) != saved.size() + 10)
    return QStringLiteral("the saved set-up was not written");
  config.close();
  std::vector<std::string> list = {"--production"};
  for (const QString& arg : args) list.push_back(arg.toStdString());
  const GuiArguments parsed = ParseGuiArguments(list);
  if (parsed.action == GuiArguments::Action::Error) return QString::fromStdString(parsed.error);
  if (!parsed.station) return QStringLiteral("not the station");
  StationSetup setup = ReadStationSetup(ReadUserConfig()->Settings());
  if (const auto error = ApplyStationArguments(*parsed.station, setup)) return error;
  window = std::make_unique<StationWindow>(setup, StationWindow::ImageSource{}, nullptr,
                                           FixedByArguments(*parsed.station));
  window->show();
  return std::nullopt;
}

void TestStationOps::commandLineOverTheSavedSetup_data() {
  QTest::addColumn<QByteArray>("saved");  // FILE, PORT: the test's
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QList<unsigned>>("steps");  // at the chip: erases, whether it was programmed, read back
  QTest::addColumn<QStringList>("locked");
  QTest::addColumn<bool>("verified");
  using L = QStringList;
  const QByteArray mine = "file=FILE\nchip=3\nports=PORT\n";
  QTest::newRow("saved without a verify, --verify") << mine + "erase=true\nverify=false\n" << L{"--verify"}
                                                    << QList<unsigned>{1, 1, 1} << L{"StationVerify"} << true;
  QTest::newRow("saved without either, --erase --verify")
      << mine + "erase=false\nverify=false\n" << L{"--erase", "--verify"} << QList<unsigned>{1, 1, 1}
      << L{"StationErase", "StationVerify"} << true;
  QTest::newRow("saved without either, nothing given")
      << mine + "erase=false\nverify=false\n" << L{} << QList<unsigned>{0, 1, 0} << L{} << false;
  QTest::newRow("saved with both, --no-verify")
      << mine + "erase=true\nverify=true\n" << L{"--no-verify"} << QList<unsigned>{1, 1, 0} << L{"StationVerify"}
      << false;
  QTest::newRow("saved with both, --no-erase")
      << mine + "erase=true\nverify=true\n" << L{"--no-erase"} << QList<unsigned>{0, 1, 1} << L{"StationErase"}
      << true;
  QTest::newRow("another file, chip and port saved; the command line's")
      << QByteArray("file=SCRATCH/other.hex\nchip=1\nports=COM4\nerase=false\nverify=false\n")
      << L{"FILE", "--chip", "3", "--port", "PORT", "--verify"} << QList<unsigned>{0, 1, 1}
      << L{"StationFile", "StationChip", "StationVerify", "StationPorts"} << true;
  QTest::newRow("the numbering, the log and the station's name given")
      << mine + "serial=1000:2:le\nserialStart=9\nstation=saved-name\n"
      << L{"--serial", "7FF0:4:be", "--serial-start", "500", "--log", "SCRATCH/line.jsonl", "--station", "bench-9"}
      << QList<unsigned>{1, 1, 1}
      << L{"StationSerial", "StationSerialSource", "StationSerialStart", "StationLog", "StationName"} << true;
}

// Each option given is what the chips get, its field locked with a word
// why; what is not given comes from the saved set-up, its field free. A
// chip programmed without a verify is no green DOBRY.
void TestStationOps::commandLineOverTheSavedSetup() {
  QFETCH(QByteArray, saved);
  QFETCH(QStringList, args);
  QFETCH(QList<unsigned>, steps);
  QFETCH(QStringList, locked);
  QFETCH(bool, verified);
  Sims sims = StartSims(1);
  for (QString& arg : args) arg = Fill(arg, sims);
  std::unique_ptr<StationWindow> station;
  const auto refused = Launch(Fill(QString::fromUtf8(saved), sims).toUtf8(), args, station);
  QVERIFY2(!refused, qPrintable(refused.value_or("")));
  QCOMPARE(Locked(*station), locked);
  for (const QString& name : locked)
    QCOMPARE(station->findChild<QWidget*>(name)->toolTip(), Utf8(text::StationFixedByCommandLine));
  QVERIFY(RunRound(*station));
  QCOMPARE(Locked(*station), locked);  // still so once the round has unlocked the set-up
  const PortTile& tile = *station->Tiles()[0];
  if (verified) {
    QVERIFY2(tile.StateWord() == Utf8(text::StationPassed), qPrintable(Notice(*station) + tile.MessageText()));
    QCOMPARE(tile.palette().color(QPalette::Window), QColor("#1e8c3a"));
    QVERIFY2(Counts(*station).startsWith("Dobre: 1\n"), qPrintable(Counts(*station)));
  } else {
    QCOMPARE(tile.CurrentState(), PortTile::State::Unverified);
    QCOMPARE(tile.StateWord(), Utf8(text::StationUnverified));
    QCOMPARE(tile.ProgressText(), Utf8(text::StationUnverifiedNote));
    QVERIFY(tile.palette().color(QPalette::Window) != QColor("#1e8c3a"));
    QVERIFY2(Counts(*station).startsWith("Dobre: 0\nZłe: 0\n"), qPrintable(Counts(*station)));
    QVERIFY2(Counts(*station).contains("Bez sprawdzenia: 1\n"), qPrintable(Counts(*station)));
  }
  QVERIFY(sims[0]->stop());
  const QMap<QString, unsigned> seen = sims[0]->report();
  const auto any = [&seen](const char* count) { return seen.value(count) > 0 ? 1u : 0u; };
  QCOMPARE((QList<unsigned>{seen.value("erases"), any("programmed_blocks"), any("verified_blocks")}), steps);
  QCOMPARE(sims[0]->dump().left(Program().size()), Program());
  if (args.contains("--serial-start")) {
    QCOMPARE(sims[0]->dump().mid(FieldAddress, 4), QByteArray::fromHex("000001f4"));
    QCOMPARE(JsonLines(m_home->Scratch("line.jsonl")).value(0)["serial"].toInt(), 500);
  }
}

// --lock: every field of the set-up is as given or saved and stays so, the
// shift's buttons too; Start and Przerwij are the operator's, by the keys as
// well.
void TestStationOps::lockedStationHasStartAndStopOnly() {
  Sims sims = StartSims(1, {"--baud", "9600"});
  std::unique_ptr<StationWindow> station;
  const auto refused = Launch("erase=true\nverify=false\nlog=" + m_home->Scratch("lock.jsonl").toUtf8() + "\n",
                              {m_file, "--chip", "3", "--port", sims[0]->device(), "--lock"}, station);
  QVERIFY2(!refused, qPrintable(refused.value_or("")));
  QCOMPARE(Locked(*station), SetupFields);
  for (const QString& name : SetupFields)
    QCOMPARE(station->findChild<QWidget*>(name)->toolTip(), Utf8(text::StationLockedByCommandLine));
  QCOMPARE(UsableControls(*station), QStringList{});
  auto* start = station->findChild<QPushButton*>("StationStart");
  auto* stop = station->findChild<QPushButton*>("StationStop");
  QVERIFY(start->isEnabled() && !stop->isEnabled());

  station->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(station.get()));
  QSignalSpy finished(station.get(), &StationWindow::RoundFinished);
  QTest::keyClick(station.get(), Qt::Key_Return);
  QVERIFY(station->RoundRunning());
  QVERIFY(!start->isEnabled() && stop->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(station->Tiles()[0]->CurrentState() == PortTile::State::Working, RoundMs);
  QTest::keyClick(station.get(), Qt::Key_Escape);
  QVERIFY(finished.wait(RoundMs));
  QCOMPARE(station->Tiles()[0]->CurrentState(), PortTile::State::Stopped);
  QCOMPARE(Locked(*station), SetupFields);
  QCOMPARE(UsableControls(*station), QStringList{});
  QVERIFY(start->isEnabled() && !stop->isEnabled());
}

// Przerwij during a round: the chips it stopped are neither good nor bad,
// in the tiles, the counts and the log, and the report of that log counts
// them apart from the failures.
void TestStationOps::stopIsCountedApart() {
  const QStringList slow{"--baud", "9600"};
  Sims sims = StartSims({{}, slow, slow});
  StationSetup setup;
  setup.file = m_file;
  setup.chip = 3;
  setup.ports = Devices(sims);
  setup.log = m_home->Scratch("stops.jsonl");
  setup.station = "stops";
  StationWindow station(setup);
  station.show();
  QSignalSpy finished(&station, &StationWindow::RoundFinished);
  station.StartRound();
  QTRY_VERIFY_WITH_TIMEOUT(station.Tiles()[0]->CurrentState() == PortTile::State::Passed, RoundMs);
  QVERIFY(station.Tiles()[1]->CurrentState() == PortTile::State::Working);
  station.StopRound();
  QVERIFY(finished.wait(RoundMs));
  for (std::size_t port : {1, 2}) {
    const PortTile& tile = *station.Tiles()[port];
    QCOMPARE(tile.CurrentState(), PortTile::State::Stopped);
    QCOMPARE(tile.StateWord(), Utf8(text::StationStopped));
    QVERIFY(tile.palette().color(QPalette::Window) != QColor("#c62828"));
  }
  QVERIFY2(Counts(station).startsWith("Dobre: 1\nZłe: 0\nUzysk: 100.0 %\n"), qPrintable(Counts(station)));
  QVERIFY2(Counts(station).contains("Przerwane: 2\n"), qPrintable(Counts(station)));
  const QList<QJsonObject> log = JsonLines(setup.log);
  QCOMPARE(log.size(), 3);
  int stopped = 0;
  for (const QJsonObject& line : log) stopped += line["stopped"].toBool() ? 1 : 0;
  QCOMPARE(stopped, 2);

  QProcess report;
  report.start(YELKISP_CLI_PATH, {"report", "--log", setup.log});
  QVERIFY(report.waitForFinished(30000));
  const QString out = QString::fromUtf8(report.readAllStandardOutput());
  QCOMPARE(report.exitCode(), 0);
  QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(m_file) + " +W78E58B +1 +0 ",
                              QRegularExpression::MultilineOption).match(out).hasMatch(), qPrintable(out));
  QVERIFY2(!out.contains(Utf8(text::ReportFailuresTitle)), qPrintable(out));
  QVERIFY2(out.contains(Utf8(text::CliReportStopped)), qPrintable(out));
  QVERIFY2(QRegularExpression("^program +" + QRegularExpression::escape(m_file) + " +W78E58B +2$",
                              QRegularExpression::MultilineOption).match(out).hasMatch(), qPrintable(out));
}

// 64 ports in a window of a 1280×1024 screen (its title bar aside): the
// tiles shrink and then scroll; Start, Przerwij and the counts stay in
// sight, whole.
void TestStationOps::sixtyFourPortsFitTheScreen() {
  StationSetup setup;
  setup.file = m_file;
  setup.chip = 3;
  for (int i = 0; i < 64; ++i) setup.ports << m_home->Scratch(QString("ttyUSB%1").arg(i));
  StationWindow station(setup);
  const QSize screen(1280, 1024 - 40);
  QVERIFY2(station.minimumSizeHint().width() <= screen.width() && station.minimumSizeHint().height() <= screen.height(),
           qPrintable(QString("%1×%2").arg(station.minimumSizeHint().width()).arg(station.minimumSizeHint().height())));
  station.resize(screen);
  station.show();
  QVERIFY(QTest::qWaitForWindowExposed(&station));
  QCOMPARE(station.size(), screen);
  QCOMPARE(station.Tiles().size(), std::size_t(64));
  const QRect window = station.rect();
  for (const char* name : {"StationStart", "StationStop", "StationCounts", "StationDatabase"}) {
    const auto* widget = station.findChild<QWidget*>(name);
    const QRect shown(widget->mapTo(&station, QPoint(0, 0)), widget->size());
    QVERIFY2(widget->isVisible() && window.contains(shown) && shown.height() >= widget->sizeHint().height(),
             qPrintable(QString("%1 at %2,%3 %4×%5").arg(name).arg(shown.x()).arg(shown.y()).arg(shown.width())
                            .arg(shown.height())));
  }
  // The grid is narrower than the window: it scrolls down, never sideways.
  auto* scroll = station.findChild<QScrollArea*>("StationTileScroll");
  QVERIFY(!scroll->horizontalScrollBar()->isVisible());
  const PortTile& last = *station.Tiles().back();
  QVERIFY(last.width() > 0 && last.mapTo(&station, QPoint(last.width(), 0)).x() <= window.right() + 1);
  QCOMPARE(last.StateWord(), Utf8(text::StationWaiting));
  // Before they scroll, they shrink: smaller type than one port's tile.
  setup.ports = QStringList{setup.ports.front()};
  StationWindow one(setup);
  const auto word = [](const PortTile& tile) { return tile.findChild<QLabel*>("TileState")->font().pointSizeF(); };
  QVERIFY(word(last) < word(*one.Tiles()[0]) * 0.75);
}

// Space on a port in the checklist ticks it and starts nothing; Space in
// no field starts the round.
void TestStationOps::spaceTicksAPortInTheChecklist() {
  Sims sims = StartSims(1);
  StationSetup setup;
  setup.file = m_file;
  setup.chip = 3;
  setup.ports = Devices(sims);
  StationWindow station(setup);
  station.show();
  station.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&station));
  auto* list = station.findChild<QListWidget*>("StationPorts");
  QVERIFY(list->count() > 1);
  list->setFocus();
  list->setCurrentRow(1);
  QVERIFY(list->hasFocus());
  QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
  QTest::keyClick(list, Qt::Key_Space);
  QCOMPARE(list->item(1)->checkState(), Qt::Checked);
  QVERIFY(!station.RoundRunning());
  QTest::keyClick(list, Qt::Key_Space);
  QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
  QVERIFY(!station.RoundRunning());
  QCOMPARE(station.Tiles().size(), std::size_t(1));

  auto* erase = station.findChild<QAbstractButton*>("StationErase");
  erase->setFocus();
  QTest::keyClick(erase, Qt::Key_Space);
  QVERIFY(!erase->isChecked());
  QVERIFY(!station.RoundRunning());
  QTest::keyClick(erase, Qt::Key_Space);
  QVERIFY(erase->isChecked());

  station.findChild<QWidget*>("StationTiles")->setFocus();
  QSignalSpy finished(&station, &StationWindow::RoundFinished);
  QTest::keyClick(&station, Qt::Key_Space);
  QVERIFY(station.RoundRunning());
  QVERIFY(finished.wait(RoundMs));
  QCOMPARE(station.Tiles()[0]->CurrentState(), PortTile::State::Passed);
}

// Enter in a text field being edited ends the edit and starts nothing;
// from the checklist or a choice it starts the round.
void TestStationOps::enterStartsButNotFromATextField() {
  Sims sims = StartSims(1);
  StationSetup setup;
  setup.file = m_file;
  setup.chip = 3;
  setup.ports = Devices(sims);
  StationWindow station(setup);
  station.show();
  station.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&station));
  for (const char* name : {"StationLog", "StationSerial", "StationDb"}) {
    auto* field = station.findChild<QLineEdit*>(name);
    field->setFocus();
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, "x y");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY2(!station.RoundRunning(), name);
    QCOMPARE(field->text(), QStringLiteral("x y"));
    field->clear();
  }
  QSignalSpy finished(&station, &StationWindow::RoundFinished);
  auto* list = station.findChild<QListWidget*>("StationPorts");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  QVERIFY(station.RoundRunning());
  QVERIFY(finished.wait(RoundMs));
  QCOMPARE(station.Tiles()[0]->CurrentState(), PortTile::State::Passed);
}

// The close question's ready answer is Nie: Enter keeps the round going;
// Tak stops it and closes.
void TestStationOps::closeQuestionIsNoUnlessSaidYes() {
  Sims sims = StartSims(1, {"--baud", "9600"});
  StationSetup setup;
  setup.file = m_file;
  setup.chip = 3;
  setup.ports = Devices(sims);
  StationWindow station(setup);
  station.show();
  QSignalSpy finished(&station, &StationWindow::RoundFinished);
  station.StartRound();
  QTRY_VERIFY_WITH_TIMEOUT(station.Tiles()[0]->CurrentState() == PortTile::State::Working, RoundMs);
  QuestionSeen seen;
  PressInNextQuestion(station, Qt::Key_Return, &seen);
  QVERIFY(!station.close());
  QCOMPARE(seen.text, Utf8(text::StationRoundRunning));
  QVERIFY2(seen.readyAnswer.contains("No") || seen.readyAnswer.contains("Nie"), qPrintable(seen.readyAnswer));
  QVERIFY(station.RoundRunning());
  QTest::qWait(300);
  QCOMPARE(station.Tiles()[0]->CurrentState(), PortTile::State::Working);
  auto* poll = new QTimer(&station);
  connect(poll, &QTimer::timeout, [poll] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll->deleteLater();
    box->button(QMessageBox::Yes)->click();
  });
  poll->start(50);
  QVERIFY(station.close());
  QVERIFY(finished.wait(RoundMs));
  QCOMPARE(station.Tiles()[0]->CurrentState(), PortTile::State::Stopped);
}

// A round that does not start, for a set-up it cannot run or for what the
// rounds refuse, leaves no tile of the last round: none stays green.
void TestStationOps::refusedRoundClearsTheLastTiles() {
  Sims sims = StartSims(2);
  StationSetup setup;
  setup.file = m_file;
  setup.chip = 3;
  setup.ports = Devices(sims);
  setup.serialField = "7FF0:4:be";
  StationWindow station(setup);
  station.show();
  QVERIFY(RunRound(station));
  for (const PortTile* tile : station.Tiles()) QCOMPARE(tile->CurrentState(), PortTile::State::Passed);

  auto* serial = station.findChild<QLineEdit*>("StationSerial");
  serial->setText("7FFE:4:be");  // past the chip: refused by the rounds
  QVERIFY(RunRound(station));
  QVERIFY2(Notice(station).startsWith(Utf8(text::StationCannotStart)), qPrintable(Notice(station)));
  for (const PortTile* tile : station.Tiles()) QCOMPARE(tile->CurrentState(), PortTile::State::Waiting);

  serial->setText("7FF0:4:be");
  QVERIFY(RunRound(station));
  for (const PortTile* tile : station.Tiles()) QCOMPARE(tile->CurrentState(), PortTile::State::Passed);
  station.findChild<QLineEdit*>("StationSerialStart")->clear();  // refused before the rounds
  station.StartRound();
  QCOMPARE(Notice(station), Utf8(text::StationBadSerialStart));
  for (const PortTile* tile : station.Tiles()) QCOMPARE(tile->CurrentState(), PortTile::State::Waiting);
}

// With a database the strip says from the start what the station knows of
// it: reached, or not with why; another target typed in is not known until
// a round tries it, and a round it refuses says it is not there.
void TestStationOps::databaseStateFromTheStart() {
  StationSetup setup;
  setup.file = m_file;
  setup.chip = 3;
  setup.ports << m_home->Scratch("no-tty");
  setup.database = m_home->Scratch("floor.sqlite");
  {
    StationWindow station(setup);
    QCOMPARE(DatabaseLine(station), Utf8(text::StationDbChecking));
    QTRY_COMPARE_WITH_TIMEOUT(DatabaseLine(station), Utf8(text::StationDbConnected), 10000);
    QCOMPARE(Notice(station), QString());

    auto* field = station.findChild<QLineEdit*>("StationDb");
    field->clear();
    QTest::keyClicks(field, m_home->Scratch("no-such-dir/floor.sqlite"));
    QCOMPARE(DatabaseLine(station), Utf8(text::StationDbUnchecked));
    QVERIFY(RunRound(station));
    QVERIFY2(Notice(station).contains(QString::fromUtf8(text::DbUnavailable.polish)), qPrintable(Notice(station)));
    QCOMPARE(DatabaseLine(station), Utf8(text::StationDbLost));
    field->clear();
    QTest::keyClicks(field, " ");
    QCOMPARE(DatabaseLine(station), Utf8(text::StationDbUnused));
  }
  setup.database = m_home->Scratch("no-such-dir/floor.sqlite");
  StationWindow unreachable(setup);
  QTRY_COMPARE_WITH_TIMEOUT(DatabaseLine(unreachable), Utf8(text::StationDbLost), 10000);
  QVERIFY2(Notice(unreachable).contains(QString::fromUtf8(text::DbUnavailable.polish)),
           qPrintable(Notice(unreachable)));
  QVERIFY(!unreachable.RoundRunning());
}

// A port named relative to the working directory, as yelkisp-cli takes it:
// the set-up holds its whole path and the chip is programmed.
void TestStationOps::relativePortAsTheCommandLineTakesIt() {
  Sims sims = StartSims(1);
  QVERIFY(QDir(m_home->Scratch("")).mkpath("chips"));
  QVERIFY(QFile::link(sims[0]->device(), m_home->Scratch("chips/c1")));
  const QString before = QDir::currentPath();
  QVERIFY(QDir::setCurrent(m_home->Scratch("")));
  std::unique_ptr<StationWindow> station;
  const auto refused = Launch("", {m_file, "--chip", "3", "--port", "chips/c1"}, station);
  QDir::setCurrent(before);
  QVERIFY2(!refused, qPrintable(refused.value_or("")));
  QCOMPARE(station->Tiles()[0]->toolTip(), QFileInfo(m_home->Scratch("chips/c1")).absoluteFilePath());
  QVERIFY(RunRound(*station));
  QVERIFY2(station->Tiles()[0]->CurrentState() == PortTile::State::Passed, qPrintable(station->Tiles()[0]->MessageText()));
}

void TestStationOps::badOptionsRefusedAtLaunch_data() {
  QTest::addColumn<QStringList>("args");  // FILE, SCRATCH: the test's
  QTest::addColumn<QString>("said");
  using L = QStringList;
  QTest::newRow("a serial field that does not parse")
      << L{"--serial", "7FF0:4"} << QString::fromUtf8(text::CliBadSerialField) + ": 7FF0:4";
  QTest::newRow("a serial field past the chip")
      << L{"--chip", "3", "--serial", "7FFE:4:be"} << QString::fromUtf8(text::SerialPastChip.polish);
  QTest::newRow("a database target that cannot be read")
      << L{"--db", "postgresql://st@db:notaport/floor"} << QString();
  QTest::newRow("numbers too wide for the field")
      << L{"--serial", "7FF0:1:dec", "--serial-start", "10"} << QString::fromUtf8(text::SerialTooWide.polish);
  QTest::newRow("a start that is no number") << L{"--serial-start", "x1"} << QString::fromUtf8(text::OptionBadSerialStart.polish);
  QTest::newRow("a log in a directory that is not there")
      << L{"--log", "SCRATCH/no-such-dir/line.jsonl"} << QString::fromUtf8(text::StationLogUnwritable.polish);
  QTest::newRow("a file that is not there") << L{"SCRATCH/missing.hex", "--chip", "3"} << "missing.hex";
  QTest::newRow("a step asked for and turned off")
      << L{"--verify", "--no-verify"} << QString::fromUtf8(text::CliContradictingOptions) + ": --verify --no-verify";
  QTest::newRow("another image's CRC") << L{"FILE", "--chip", "3", "--expect-crc", "0000"} << "CRC obrazu to ";
}

// Every option is checked before the window: a bad one is said and the
// station does not open.
void TestStationOps::badOptionsRefusedAtLaunch() {
  QFETCH(QStringList, args);
  QFETCH(QString, said);
  for (QString& arg : args) arg = Fill(arg, {});
  std::unique_ptr<StationWindow> station;
  const auto refused = Launch("", args, station);
  QVERIFY(refused);
  QVERIFY2(refused->contains(said), qPrintable(*refused));
  QVERIFY(!station);
}

// The program itself: a bad option is a usage error (exit 2) on stderr,
// before any window and any byte to a chip.
void TestStationOps::launchRefusalIsAUsageError() {
  Sims sims = StartSims(1);
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", m_home->Scratch("config"));
  program.setProcessEnvironment(environment);
  program.start(YELKISP_GUI, {"--production", m_file, "--chip", "3", "--port", sims[0]->device(), "--serial", "nonsense"});
  QVERIFY(program.waitForFinished(30000));
  QCOMPARE(program.exitCode(), 2);
  const QByteArray err = program.readAllStandardError();
  const QByteArray said = "\n" + err;
  QVERIFY2(said.contains("\nyelkisp: ") && err.contains("nonsense") && said.contains("\nTry 'yelkisp --help'."), err);
  QCOMPARE(FramesSeen(sims), QList<unsigned>{0u});
}

QTEST_MAIN(TestStationOps)
#include "tst_station_ops.moc"
