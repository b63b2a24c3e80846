// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The approved firmware and nothing else in the production station, the real
// window offscreen against simulated chips on ptys: the image's sums in large
// type, --expect-crc right and wrong, a file that changed between rounds,
// whole files only (cut short, too big, across the chip's end, damaged past
// it, no regular file) and a serial field over the image's data.
#include <sys/stat.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "common/phrase.h"
#include "hex_records.h"
#include "json_lines.h"
#include "image/image_sums.h"
#include "image/memory_image.h"
#include "sim_chips.h"
#include "station/port_tile.h"
#include "station/station_window.h"

using namespace yelk::test;

namespace {

constexpr int ChipSize = 0x8000;  // chip 3, W78E58B
constexpr int ChipIndex = 3;
constexpr int RoundMs = 60000;
const QByteArray End = ":00000001FF\r\n";

QByteArray Program(int seed) {
  QByteArray bytes(0x600, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 11 + seed + (i >> 8));
  return bytes;
}

// The sums of `bytes` at 0 on the erased chip, as the status bar gives them.
yelk::ImageSums SumsOf(const QByteArray& bytes) {
  yelk::MemoryImage image;
  image.SelectDevice(ChipIndex);
  image.Erase();
  std::copy(bytes.begin(), bytes.end(), image.Buffer.begin());
  return yelk::ComputeImageSums(image);
}

QString Hex4(unsigned value) { return QString::number(value & 0xFFFF, 16).toUpper().rightJustified(4, '0'); }

QString Text(const yelk::StationWindow& station, const char* label) {
  return station.findChild<QLabel*>(label)->text();
}

QString SumsText(const yelk::ImageSums& sums) {
  return "Suma kontrolna: " + Hex4(sums.sum) + "    CRC: " + Hex4(sums.crc);
}

}  // namespace

class TestStationFirmware : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void sumsShownAtLaunch();
  void approvedCrcOnly_data();
  void approvedCrcOnly();
  void fileChangedBetweenRounds_data();
  void fileChangedBetweenRounds();
  void windowImageChangedBetweenRounds();
  void wholeFilesOnly_data();
  void wholeFilesOnly();
  void serialFieldOverTheData();

 private:
  yelk::StationSetup SetupFor(const Sims& sims, const QString& file);
  QString WriteHex(const QString& name, const QByteArray& program);
  bool RunRound(yelk::StationWindow& station);
  QList<QJsonObject> LogLines();

  QTemporaryDir m_dir;
};

void TestStationFirmware::initTestCase() {
  QVERIFY(m_dir.isValid());
  // As the program's start-up sets it for the windows.
  yelk::text::SetLanguage(yelk::text::Language::Polish);
  qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
  qputenv("XDG_STATE_HOME", m_dir.filePath("state").toLocal8Bit());  // the numbers it hands out
}

yelk::StationSetup TestStationFirmware::SetupFor(const Sims& sims, const QString& file) {
  yelk::StationSetup setup;
  setup.file = file;
  setup.chip = ChipIndex;
  setup.ports = Devices(sims);
  setup.serialField = "7FF0:4:be";
  setup.serialStart = 100;
  setup.log = m_dir.filePath("line.jsonl");
  QFile::remove(setup.log);
  return setup;
}

QString TestStationFirmware::WriteHex(const QString& name, const QByteArray& program) {
  QFile file(m_dir.filePath(name));
  const QByteArray text = DataRecords(0, program) + End;
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) qFatal("cannot write %s", qPrintable(name));
  return file.fileName();
}

bool TestStationFirmware::RunRound(yelk::StationWindow& station) {
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  station.StartRound();
  return finished.wait(RoundMs);
}

QList<QJsonObject> TestStationFirmware::LogLines() { return JsonLines(m_dir.filePath("line.jsonl")); }

// The engineer holds the sums against the approved file's before the first
// round; a file that cannot be read shows none.
void TestStationFirmware::sumsShownAtLaunch() {
  const QByteArray program = Program(1);
  yelk::StationSetup setup;
  setup.chip = ChipIndex;
  setup.file = WriteHex("launch.hex", program);
  yelk::StationWindow station(setup);
  QCOMPARE(Text(station, "StationImageSums"), SumsText(SumsOf(program)));
  QVERIFY(station.findChild<QLabel*>("StationImageSums")->font().pointSizeF() >
          station.findChild<QLabel*>("StationMessage")->font().pointSizeF() * 1.5);
  setup.file = m_dir.filePath("missing.hex");
  yelk::StationWindow missing(setup);
  QCOMPARE(Text(missing, "StationImageSums"), QStringLiteral("Suma kontrolna: -    CRC: -"));
}

void TestStationFirmware::approvedCrcOnly_data() {
  QTest::addColumn<QString>("given");  // --expect-crc; "RIGHT": the image's, "WRONG": another
  QTest::addColumn<bool>("runs");
  QTest::newRow("the image's CRC") << "RIGHT" << true;
  QTest::newRow("the image's CRC, lower case with 0x") << "0xright" << true;
  QTest::newRow("another image's CRC") << "WRONG" << false;
}

// The CRC pinned from the command line: the right one runs (its log lines
// keep the image's CRC beside each chip's), another one reaches no chip.
void TestStationFirmware::approvedCrcOnly() {
  QFETCH(QString, given);
  QFETCH(bool, runs);
  const QByteArray program = Program(2);
  const yelk::ImageSums sums = SumsOf(program);
  const QString crc = Hex4(sums.crc), other = Hex4(sums.crc ^ 0x0100u);
  if (given == "RIGHT") given = crc;
  if (given == "0xright") given = "0x" + crc.toLower();
  if (given == "WRONG") given = other;
  Sims sims = StartSims(2);
  yelk::StationSetup setup = SetupFor(sims, WriteHex("app.hex", program));
  yelk::StationArguments arguments;
  arguments.expectCrc = given.toStdString();
  const std::optional<QString> refused = yelk::ApplyStationArguments(arguments, setup);
  QCOMPARE(setup.expectCrc, runs ? crc : other);
  // Another CRC on the command line is refused before any window; from the
  // saved set-up, at Start.
  if (runs) QCOMPARE(refused, std::nullopt);
  if (!runs) QVERIFY2(refused && refused->startsWith("CRC obrazu to " + crc), qPrintable(refused.value_or("")));
  yelk::StationWindow station(setup);
  station.show();
  QCOMPARE(station.findChild<QLineEdit*>("StationExpectCrc")->text(), setup.expectCrc);
  if (runs) {
    QVERIFY(RunRound(station));
    for (const yelk::PortTile* tile : station.Tiles()) QCOMPARE(tile->StateWord(), QStringLiteral("DOBRY"));
    const QList<QJsonObject> log = LogLines();
    QCOMPARE(log.size(), 2);
    for (const QJsonObject& line : log) {
      QCOMPARE(line["image_crc"].toString(), crc);
      QCOMPARE(line["image_sum"].toString(), Hex4(sums.sum));
      QVERIFY(line["crc"].toString() != crc);  // the chip's image holds its number
    }
  } else {
    station.StartRound();
    QVERIFY(!station.RoundRunning());
    QCOMPARE(Text(station, "StationMessage"), "Runda nie ruszyła: CRC obrazu to " + crc + ", a nie zatwierdzone " +
                                                  other + "; nic nie wysłano do układów");
    QVERIFY(LogLines().isEmpty());
  }
  QCOMPARE(Text(station, "StationImageSums"), SumsText(sums));
  const QList<unsigned> frames = FramesSeen(sims);
  if (!runs) QCOMPARE(frames, QList<unsigned>({0u, 0u}));
  if (runs) QCOMPARE(sims[0]->dump().left(program.size()), program);
}

void TestStationFirmware::fileChangedBetweenRounds_data() {
  QTest::addColumn<bool>("pinned");
  QTest::newRow("no CRC pinned: said, the round runs") << false;
  QTest::newRow("CRC pinned: said and refused") << true;
}

// A bit flipped in the file between rounds (a file rebuilt or damaged on the
// share) is said before the round; with the CRC pinned no chip gets it.
void TestStationFirmware::fileChangedBetweenRounds() {
  QFETCH(bool, pinned);
  const QByteArray first = Program(3);
  QByteArray second = first;
  second[0x123] = char(second[0x123] ^ 0x10);
  const yelk::ImageSums before = SumsOf(first), after = SumsOf(second);
  Sims sims = StartSims(1);
  yelk::StationSetup setup = SetupFor(sims, WriteHex("changing.hex", first));
  if (pinned) setup.expectCrc = Hex4(before.crc);
  yelk::StationWindow station(setup);
  station.show();
  QVERIFY(RunRound(station));
  QCOMPARE(Text(station, "StationImageNotes"), QString());
  WriteHex("changing.hex", second);
  const QString change = "Plik zmienił się od ostatniej rundy: suma kontrolna " + Hex4(before.sum) + " → " +
                         Hex4(after.sum) + ", CRC " + Hex4(before.crc) + " → " + Hex4(after.crc);
  if (pinned) {
    station.StartRound();
    QVERIFY(!station.RoundRunning());
    QVERIFY2(Text(station, "StationMessage").startsWith("Runda nie ruszyła: CRC obrazu to " + Hex4(after.crc)),
             qPrintable(Text(station, "StationMessage")));
  } else {
    QVERIFY(RunRound(station));
    QCOMPARE(station.Tiles()[0]->StateWord(), QStringLiteral("DOBRY"));
  }
  QVERIFY2(Text(station, "StationImageNotes").contains(change), qPrintable(Text(station, "StationImageNotes")));
  QCOMPARE(Text(station, "StationImageSums"), SumsText(after));
  QCOMPARE(LogLines().size(), pinned ? 1 : 2);
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->dump().left(first.size()), pinned ? first : second);
}

// From the menu the station programs the main window's image: an edit
// between rounds is said in the same way.
void TestStationFirmware::windowImageChangedBetweenRounds() {
  QByteArray program = Program(7);
  Sims sims = StartSims(1);
  yelk::StationSetup setup = SetupFor(sims, QString());
  setup.serialField.clear();
  yelk::StationWindow station(setup, [&program] {
    yelk::MemoryImage image;
    image.SelectDevice(ChipIndex);
    image.Erase();
    std::copy(program.begin(), program.end(), image.Buffer.begin());
    return image;
  });
  station.show();
  const yelk::ImageSums before = SumsOf(program);
  QCOMPARE(Text(station, "StationImageSums"), SumsText(before));
  QVERIFY(RunRound(station));
  program[0x40] = char(program[0x40] + 1);
  const yelk::ImageSums after = SumsOf(program);
  QVERIFY(RunRound(station));
  QCOMPARE(Text(station, "StationImageNotes"), "Obraz zmienił się od ostatniej rundy: suma kontrolna " +
                                                   Hex4(before.sum) + " → " + Hex4(after.sum) + ", CRC " +
                                                   Hex4(before.crc) + " → " + Hex4(after.crc));
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->dump().left(program.size()), program);
}

void TestStationFirmware::wholeFilesOnly_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");  // "FIFO": a named pipe
  QTest::addColumn<QString>("reason");
  const QByteArray program = DataRecords(0, Program(4));
  const QByteArray damaged = HexRecord(0, 0x9000, {1, 2}, 1);
  QTest::newRow("cut at a line: no end record")
      << "cut.hex" << program << "plik HEX nie kończy się rekordem końca (:00000001FF); może być niepełny";
  QTest::newRow("40 KiB of HEX on a 32 KiB chip")
      << "big.hex" << DataRecords(0, QByteArray(0xA000, '\x5A')) + End
      << "plik ma dane poza końcem układu (07FFF): 8192 B od adresu 08000";
  QTest::newRow("40 KiB binary on a 32 KiB chip") << "big.bin" << QByteArray(0xA000, '\x5A')
                                                  << "plik ma dane poza końcem układu (07FFF): 8192 B od adresu 08000";
  QTest::newRow("a record across the chip's end")
      << "across.hex" << program + HexRecord(0, 0x7FF8, QByteArray(16, '\x11')) + "\r\n" + End
      << "plik ma dane poza końcem układu (07FFF): 8 B od adresu 08000";
  QTest::newRow("a damaged record past the chip")
      << "past.hex" << program + damaged + "\r\n" + End << "plik HEX ma błędy sum kontrolnych";
  QTest::newRow("a named pipe, which would hold the window up")
      << "pipe.hex" << QByteArray("FIFO") << "to nie jest zwykły plik";
}

// Refused before any byte, in Polish, naming the file; no sums are shown
// for a file that is not programmed.
void TestStationFirmware::wholeFilesOnly() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);
  const QString path = m_dir.filePath(name);
  QFile::remove(path);
  if (content == "FIFO") {
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  } else {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
  }
  Sims sims = StartSims(1);
  const QString good = WriteHex("good.hex", Program(5));
  yelk::StationWindow station(SetupFor(sims, good));
  station.show();
  QCOMPARE(Text(station, "StationImageSums"), SumsText(SumsOf(Program(5))));
  station.findChild<QLineEdit*>("StationFile")->setText(path);
  station.StartRound();
  QVERIFY(!station.RoundRunning());
  QCOMPARE(Text(station, "StationMessage"), "Runda nie ruszyła: " + path + ": " + reason);
  QCOMPARE(Text(station, "StationImageSums"), QStringLiteral("Suma kontrolna: -    CRC: -"));
  QVERIFY(LogLines().isEmpty());
  QCOMPARE(FramesSeen(sims), QList<unsigned>({0u}));
}

// A field reserved in the firmware (zeros here) is said with what it holds;
// the round runs and the chip gets its number there.
void TestStationFirmware::serialFieldOverTheData() {
  QByteArray program = Program(6);
  program.replace(0x10, 4, QByteArray(4, '\0'));
  program[0x12] = '\x01';
  Sims sims = StartSims(1);
  yelk::StationSetup setup = SetupFor(sims, WriteHex("field.hex", program));
  setup.serialField = "0010:4:be";
  yelk::StationWindow station(setup);
  station.show();
  QVERIFY(RunRound(station));
  QCOMPARE(station.Tiles()[0]->StateWord(), QStringLiteral("DOBRY"));
  QCOMPARE(Text(station, "StationImageNotes"),
           QStringLiteral("Uwaga: pole numeru seryjnego 00010–00013 leży na danych obrazu; numer każdego układu "
                          "nadpisze: 00 00 01 00"));
  QVERIFY(sims[0]->stop());
  QByteArray expected = program;
  expected.replace(0x10, 4, QByteArray("\0\0\0\x64", 4));
  QCOMPARE(sims[0]->dump().left(program.size()), expected);
  QCOMPARE(sims[0]->dump().size(), ChipSize);
}

QTEST_MAIN(TestStationFirmware)
#include "tst_station_firmware.moc"
