// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The production station, the real window offscreen, against four simulated
// chips on ptys: numbers in the chips and the log, a silent chip's red tile,
// rounds that go on numbering, the keyboard, and the floor's database.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>
#include <vector>

#include "common/texts.h"
#include "sim_process.h"
#include "station/port_tile.h"
#include "station/station_window.h"

namespace {

constexpr int ChipSize = 0x8000;  // chip 3, W78E58B: the smallest, the fastest to run
constexpr int ChipIndex = 3;
constexpr int RoundMs = 60000;
constexpr int FieldAddress = 0x7FF0;

using Sims = std::vector<std::unique_ptr<SimProcess>>;

QByteArray Program() {
  QByteArray bytes(0x1800, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + (i >> 8));
  return bytes;
}

QByteArray BigEndian(quint32 number) {
  const char bytes[] = {char(number >> 24), char(number >> 16), char(number >> 8), char(number)};
  return QByteArray(bytes, 4);
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

class TestStation : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void roundsNumberEveryChipInTurn();
  void silentChipTurnsItsTileRed();
  void roundWithTheFloorDatabase();

 private:
  Sims StartSims(const QList<QStringList>& arguments);
  yelk::StationSetup SetupFor(const Sims& sims);
  bool RunRound(yelk::StationWindow& station, bool byKey);
  QList<QJsonObject> LogLines();

  QTemporaryDir m_dir;
  QString m_file;
};

void TestStation::initTestCase() {
  QVERIFY(m_dir.isValid());
  // The station remembers its set-up in the user's configuration: here.
  qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
  m_file = m_dir.filePath("app.bin");
  QFile file(m_file);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(Program()) == Program().size());
}

Sims TestStation::StartSims(const QList<QStringList>& arguments) {
  Sims sims;
  for (const QStringList& args : arguments) {
    sims.push_back(std::make_unique<SimProcess>(YELKISP_CHIPSIM));
    if (!sims.back()->start(QStringList{"--chip", QString::number(ChipIndex)} + args))
      qFatal("the simulator did not start");
  }
  return sims;
}

yelk::StationSetup TestStation::SetupFor(const Sims& sims) {
  yelk::StationSetup setup;
  setup.file = m_file;
  setup.chip = ChipIndex;
  for (const auto& sim : sims) setup.ports << sim->device();
  setup.serialField = "7FF0:4:be";
  setup.serialStart = 41;
  setup.log = m_dir.filePath("line.jsonl");
  QFile::remove(setup.log);
  return setup;
}

// Start as the operator gives it, then wait for the round's end.
bool TestStation::RunRound(yelk::StationWindow& station, bool byKey) {
  QSignalSpy finished(&station, &yelk::StationWindow::RoundFinished);
  if (byKey) {
    station.activateWindow();
    if (!QTest::qWaitForWindowActive(&station)) return false;
    QTest::keyClick(&station, Qt::Key_Return);
  } else {
    station.StartRound();
  }
  return finished.wait(RoundMs);
}

QList<QJsonObject> TestStation::LogLines() {
  QFile file(m_dir.filePath("line.jsonl"));
  QList<QJsonObject> lines;
  if (!file.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty()) lines << QJsonDocument::fromJson(line).object();
  return lines;
}

// Enter starts the first round; the second goes on with the numbers. Each
// chip holds the last number it was given, each tile shows it.
void TestStation::roundsNumberEveryChipInTurn() {
  Sims sims = StartSims({{}, {}, {}, {}});
  yelk::StationWindow station(SetupFor(sims));
  station.show();
  QVERIFY(RunRound(station, true));
  for (std::size_t port = 0; port < 4; ++port) {
    const yelk::PortTile& tile = *station.Tiles()[port];
    QCOMPARE(tile.StateWord(), Utf8(yelk::text::StationPassed));
    QCOMPARE(tile.SerialText(), "Nr " + QString::number(41 + port));
  }
  QVERIFY(RunRound(station, false));
  QCOMPARE(station.Tiles()[3]->SerialText(), QStringLiteral("Nr 48"));
  QVERIFY(station.findChild<QLabel*>("StationCounts")->text().contains("Dobre: 8"));

  // Lines come as chips end; each port's numbers are its own.
  const QList<QJsonObject> log = LogLines();
  QCOMPARE(log.size(), 8);
  QMap<qint64, QString> ports;
  for (const QJsonObject& line : log) {
    QVERIFY(line["ok"].toBool());
    ports.insert(line["serial"].toInteger(), line["port"].toString());
  }
  QCOMPARE(ports.size(), 8);
  for (qint64 serial = 41; serial <= 48; ++serial)
    QCOMPARE(ports.value(serial), sims[std::size_t((serial - 41) % 4)]->device());
  QByteArray expected = Program() + QByteArray(ChipSize - Program().size(), '\xFF');
  for (std::size_t port = 0; port < 4; ++port) {
    QVERIFY(sims[port]->stop());
    QCOMPARE(sims[port]->dump(), QByteArray(expected).replace(FieldAddress, 4, BigEndian(45 + quint32(port))));
  }
}

// A chip that stops answering fails its own tile, in red and with its
// message; the others pass, and the failed tile stays red until the next
// round starts.
void TestStation::silentChipTurnsItsTileRed() {
  Sims sims = StartSims({{}, {"--silence-after", "1"}, {}, {}});
  yelk::StationWindow station(SetupFor(sims));
  station.show();
  QVERIFY(RunRound(station, false));
  const yelk::PortTile& silent = *station.Tiles()[1];
  QCOMPARE(silent.CurrentState(), yelk::PortTile::State::Failed);
  QCOMPARE(silent.StateWord(), Utf8(yelk::text::StationFailed));
  QCOMPARE(silent.MessageText(), Utf8(yelk::text::NoResponse));
  QCOMPARE(silent.palette().color(QPalette::Window), QColor("#c62828"));
  for (std::size_t port : {0, 2, 3}) QCOMPARE(station.Tiles()[port]->CurrentState(), yelk::PortTile::State::Passed);
  QTest::qWait(200);
  QCOMPARE(silent.CurrentState(), yelk::PortTile::State::Failed);
  const QList<QJsonObject> log = LogLines();
  QCOMPARE(log.size(), 4);
  for (const QJsonObject& line : log) {
    const bool silentPort = line["port"].toString() == sims[1]->device();
    QCOMPARE(line["ok"].toBool(), !silentPort);
    if (silentPort) QCOMPARE(line["serial"].toInteger(), 42);
  }
}

// Numbers reserved in the database and one row per chip in its table.
void TestStation::roundWithTheFloorDatabase() {
  QFile uriFile(QStringLiteral(YELK_PG_STATE) + "/uri");
  if (!uriFile.open(QIODevice::ReadOnly)) QSKIP("no PostgreSQL cluster (run with CTest's pg_cluster fixture)");
  const QString uri = QString::fromUtf8(uriFile.readAll().trimmed());
  qputenv("XDG_STATE_HOME", m_dir.filePath("state").toLocal8Bit());
  Sims sims = StartSims({{}, {}});
  yelk::StationSetup setup = SetupFor(sims);
  setup.database = uri;
  setup.serialSource = yelk::SerialSourceKind::Database;
  setup.serialName = "station-test";
  setup.serialStart = 700;
  setup.station = "bench-1";
  yelk::StationWindow station(setup);
  station.show();
  QVERIFY(RunRound(station, false));
  QVERIFY2(station.Tiles()[0]->CurrentState() == yelk::PortTile::State::Passed,
           qPrintable(station.findChild<QLabel*>("StationMessage")->text()));
  QCOMPARE(station.Tiles()[0]->SerialText(), QStringLiteral("Nr 700"));
  QCOMPARE(station.Tiles()[1]->SerialText(), QStringLiteral("Nr 701"));
  QCOMPARE(station.findChild<QLabel*>("StationDatabase")->text(), Utf8(yelk::text::StationDbConnected));

  const QString host = QUrl(uri).query().section("host=", 1);
  QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "check");
  db.setHostName(host);
  db.setDatabaseName("yelk_floor");
  db.setUserName("yelk_station");
  db.setPassword(QUrl(uri).password());
  QVERIFY2(db.open(), qPrintable(db.lastError().text()));
  QSqlQuery rows(db);
  QVERIFY(rows.exec("SELECT serial, ok FROM yelkisp_results WHERE station = 'bench-1' ORDER BY serial"));
  QList<qlonglong> serials;
  while (rows.next()) {
    serials << rows.value(0).toLongLong();
    QVERIFY(rows.value(1).toBool());
  }
  QCOMPARE(serials, (QList<qlonglong>{700, 701}));
  QVERIFY(rows.exec("SELECT next_free FROM yelkisp_serials WHERE name = 'station-test'") && rows.next());
  QCOMPARE(rows.value(0).toLongLong(), 702);
}

QTEST_MAIN(TestStation)
#include "tst_station.moc"
