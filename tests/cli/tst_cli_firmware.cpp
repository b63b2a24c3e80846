// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The approved firmware and nothing else, against simulated chips on ptys:
// whole files only (a HEX file cut short, data past the chip, a record across
// its end, a damaged record past it), --expect-crc, a serial field over the
// image's data, and the image's own sums in the log and in the results table
// (PostgreSQL and SQLite, tables of the version before taken on first use).
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "cli_scratch.h"
#include "floor_fixture.h"
#include "hex_records.h"
#include "json_lines.h"
#include "pty_peer.h"

using namespace yelk::test;

namespace {

constexpr int ChipSize = 0x8000;  // chip 3, W78E58B
constexpr int TablesVersion = 3;  // the tables this program writes
const QByteArray End = ":00000001FF\r\n";
const QByteArray Refused = "; nothing was done (--force to go on)\n";

QByteArray Pattern(int size, int seed) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char(i * 29 + seed + (i >> 8));
  return bytes;
}

// The tables as the program made them before the image's sums were kept.
const char* const VersionOneTables[] = {
    "CREATE TABLE yelkisp_schema(version INTEGER NOT NULL)",
    "INSERT INTO yelkisp_schema VALUES(1)",
    "CREATE TABLE yelkisp_serials(name TEXT PRIMARY KEY, next_free BIGINT NOT NULL)",
    "CREATE TABLE yelkisp_results(id TEXT PRIMARY KEY, time TIME_TYPE NOT NULL, station TEXT NOT NULL, port TEXT NOT "
    "NULL, chip TEXT NOT NULL, file TEXT NULL, sum TEXT NOT NULL, crc TEXT NOT NULL, serial BIGINT NULL, steps TEXT "
    "NOT NULL, ok BOOLEAN NOT NULL, message TEXT NOT NULL, seconds DOUBLE PRECISION NOT NULL)",
    "INSERT INTO yelkisp_results VALUES('old-row', '2026-01-05T10:00:00.000Z', 'old', 'COM1', 'W78E58B', "
    "'old.hex', '1234', '5678', 7, '[\"erase\",\"program\",\"verify\"]', TRUE, 'Układ zaprogramowany.', 1.5)",
};

// A statement without values (DDL cannot be prepared on PostgreSQL).
void Exec(const QString& connection, const QString& sql) {
  QSqlQuery query(QSqlDatabase::database(connection));
  if (!query.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

}  // namespace

class TestCliFirmware : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void wholeFilesOnly_data();
  void wholeFilesOnly();
  void recordAcrossTheEndKeepsItsPartInTheChip();
  void tooBigForTheChipWithForce();
  void approvedImageOnly_data();
  void approvedImageOnly();
  void serialFieldOverTheData_data();
  void serialFieldOverTheData();
  void logKeepsTheImageSums();
  void resultsTableKeepsTheImageSums_data();
  void resultsTableKeepsTheImageSums();
  void stationsTakeTheNewColumnsAtOnce();
  void reportReadsTheOlderTablesAsTheyAre();

 private:
  CliRun Cli(const QStringList& args) const;
  QString ImageCrc(const QString& file, const QStringList& load = {}) const;
  QString MakeVersionOne(const QString& engine, const QString& name);
  QString Write(const QString& name, const QByteArray& content) const { return cli_.Write(name, content); }

  CliScratch cli_{YELKISP_CLI_PATH};
  QString uri_;
};

void TestCliFirmware::initTestCase() {
  QVERIFY(cli_.IsValid());
  uri_ = ClusterState("uri");
  QVERIFY(OpenCluster("pg"));
}

void TestCliFirmware::cleanupTestCase() { QSqlDatabase::database("pg").close(); }

// The spool goes under the scratch directory, never the user's own.
CliRun TestCliFirmware::Cli(const QStringList& args) const {
  CliInput input;
  input.environment.insert("XDG_STATE_HOME", cli_.Path("state"));
  return cli_.Run(args, input);
}

// The CRC as sum prints it, as a script takes it for --expect-crc.
QString TestCliFirmware::ImageCrc(const QString& file, const QStringList& load) const {
  const CliRun run = Cli(QStringList{"sum", file, "--chip", "3", "--json"} + load);
  if (run.exitCode != 0) qWarning("sum: %s", run.err.constData());
  return QJsonDocument::fromJson(run.out).object()["crc"].toString();
}

// Each command that reads a file, before its output or any byte to a chip:
// "kept.bin" stands for convert's target, the pty for the chip.
void TestCliFirmware::wholeFilesOnly_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QByteArray>("err");
  const QByteArray program = DataRecords(0, Pattern(0x40, 1));
  const QByteArray damaged = HexRecord(0, 0x9000, {1, 2}, 1);
  const QByteArray damagedNeeds = HexRecord(0, 0x9000, {1, 2}).right(2);
  struct Case {
    const char* name;
    const char* file;
    QByteArray content;
    QByteArray err;
  };
  const Case cases[] = {
      {"cut at a line: no end record", "cut.hex", program,
       "yelkisp-cli: cut.hex: the HEX file does not end with an end record (:00000001FF); it may be cut short" +
           Refused},
      {"40 KiB of HEX on a 32 KiB chip", "big.hex", DataRecords(0, Pattern(0xA000, 2)) + End,
       "yelkisp-cli: big.hex: the file has data past the chip's end (07FFF): 8192 bytes from 08000 on" + Refused},
      {"40 KiB binary on a 32 KiB chip", "big.bin", Pattern(0xA000, 3),
       "yelkisp-cli: big.bin: the file has data past the chip's end (07FFF): 8192 bytes from 08000 on" + Refused},
      {"a record across the chip's end", "across.hex", program + HexRecord(0, 0x7FF8, Pattern(16, 4)) + "\r\n" + End,
       "yelkisp-cli: across.hex: the file has data past the chip's end (07FFF): 8 bytes from 08000 on" + Refused},
      {"a damaged record past the chip", "past.hex", program + damaged + "\r\n" + End,
       "Błąd sumy kontrolnej w pliku HEX !\npast.hex:5: data record: checksum " + damaged.right(2) +
           ", the record needs " + damagedNeeds + "\nyelkisp-cli: past.hex: the HEX file has checksum errors" +
           Refused},
  };
  for (const char* command : {"sum", "convert", "program", "verify"})
    for (const Case& c : cases)
      QTest::addRow("%s: %s", command, c.name) << command << c.file << c.content << c.err;
}

void TestCliFirmware::wholeFilesOnly() {
  QFETCH(QString, command);
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QByteArray, err);
  Write(file, content);
  Write("kept.bin", "the old content of the target");
  PtyPeer chip;
  QVERIFY(chip.isOpen());
  QStringList args = {command, file, "--chip", "3"};
  if (command == "convert") args << "kept.bin";
  if (command == "program" || command == "verify") args << "--port" << chip.slavePath();
  const CliRun run = Cli(args);
  QCOMPARE(run.err, err);
  QCOMPARE(run.exitCode, 3);
  QCOMPARE(run.out, QByteArray());
  QCOMPARE(cli_.Read("kept.bin"), QByteArray("the old content of the target"));
  QCOMPARE(chip.received(), QByteArray());
}

// A file of 16 bytes, eight of them within the chip: refused as reaching
// past the chip, not as having nothing for it; with --force the eight stay,
// as objcopy and srec_cat keep them.
void TestCliFirmware::recordAcrossTheEndKeepsItsPartInTheChip() {
  const QByteArray sixteen = Pattern(16, 5);
  Write("end.hex", HexRecord(0, 0x7FF8, sixteen) + "\r\n" + End);
  const CliRun refused = Cli({"convert", "end.hex", "end.bin", "--chip", "3"});
  QCOMPARE(refused.exitCode, 3);
  QCOMPARE(refused.err, "yelkisp-cli: end.hex: the file has data past the chip's end (07FFF): 8 bytes from 08000 on" +
                            Refused);
  const CliRun forced = Cli({"convert", "end.hex", "end.bin", "--chip", "3", "--force"});
  QCOMPARE(forced.exitCode, 0);
  QCOMPARE(forced.err, QByteArray("yelkisp-cli: end.hex: the file has data past the chip's end (07FFF): 8 bytes from "
                                  "08000 on; going on (--force)\n"));
  const QByteArray image = cli_.Read("end.bin");
  QCOMPARE(image.mid(0x7FF8, 8), sixteen.left(8));
  QCOMPARE(image.left(0x7FF8), QByteArray(0x7FF8, '\xFF'));
}

// With --force the chip gets what fits it, and the run says what was left out.
void TestCliFirmware::tooBigForTheChipWithForce() {
  const QByteArray big = Pattern(0xA000, 6);
  Write("big.bin", big);
  Sims sims = StartSims(1);
  const CliRun run = Cli(QStringList{"program", "big.bin", "--chip", "3", "--force"} + PortArgs(sims));
  QCOMPARE(run.exitCode, 0);
  QVERIFY2(run.err.contains("yelkisp-cli: big.bin: the file has data past the chip's end (07FFF): 8192 bytes from "
                            "08000 on; going on (--force)\n"),
           run.err);
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->dump(), big.left(ChipSize));
}

void TestCliFirmware::approvedImageOnly_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("crc");  // "SUM": as sum prints it; "OTHER": another; else as given
  QTest::addColumn<QStringList>("extra");
  QTest::addColumn<int>("exitCode");
  QTest::newRow("program: the CRC sum prints") << "program" << "SUM" << QStringList() << 0;
  QTest::newRow("program: lower case, with 0x") << "program" << "0xsum" << QStringList() << 0;
  QTest::newRow("program: before the serial number is stamped")
      << "program" << "SUM" << QStringList{"--serial", "7FF0:4:be", "--serial-start", "5000"} << 0;
  QTest::newRow("program: another image's CRC") << "program" << "OTHER" << QStringList() << 3;
  QTest::newRow("verify: another image's CRC") << "verify" << "OTHER" << QStringList() << 3;
  QTest::newRow("five digits") << "program" << "12345" << QStringList() << 2;
  QTest::newRow("no hex digits") << "program" << "G1" << QStringList() << 2;
  QTest::newRow("empty") << "program" << "" << QStringList() << 2;
}

// Only the approved image reaches a chip: another one, or a malformed CRC,
// ends the run before any frame.
void TestCliFirmware::approvedImageOnly() {
  QFETCH(QString, command);
  QFETCH(QString, crc);
  QFETCH(QStringList, extra);
  QFETCH(int, exitCode);
  const QByteArray image = Pattern(0x900, 7);
  Write("app.hex", DataRecords(0, image) + End);
  const QString sum = ImageCrc("app.hex");
  QCOMPARE(sum.size(), 4);
  QString given = crc;
  if (crc == "SUM") given = sum;
  if (crc == "0xsum") given = "0x" + sum.toLower();
  const QString other = QString::number(sum.toUInt(nullptr, 16) ^ 0x0100, 16).toUpper().rightJustified(4, '0');
  if (crc == "OTHER") given = other;
  Sims sims = StartSims(1);
  const CliRun run =
      Cli(QStringList{command, "app.hex", "--chip", "3", "--expect-crc", given} + extra + PortArgs(sims));
  QVERIFY2(run.exitCode == exitCode, run.err);
  if (exitCode == 2)
    QVERIFY2(run.err.startsWith("yelkisp-cli: --expect-crc takes the image's CRC as sum prints it"), run.err);
  if (exitCode == 3)
    QCOMPARE(run.err, "yelkisp-cli: app.hex: the image's CRC is " + sum.toUtf8() + ", not " + other.toUtf8() +
                          " as --expect-crc asks; nothing was sent to any chip\n");
  const QList<unsigned> frames = FramesSeen(sims);  // the simulators stop: their flash is written
  if (exitCode != 0) {
    QCOMPARE(frames, QList<unsigned>({0u}));
    return;
  }
  QCOMPARE(sims[0]->dump().left(image.size()), image);
}

void TestCliFirmware::serialFieldOverTheData_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QByteArray>("note");  // empty: none
  QTest::addColumn<int>("exitCode");
  const QByteArray over = "yelkisp-cli: the serial field ";
  QTest::newRow("program: over the program's code")
      << "program" << "0010:4:be"
      << over + "00010–00013 lies over the image's data; each chip's number overwrites: D8 F5 12 2F\n" << 0;
  QTest::newRow("program: a field reserved with zeros")
      << "program" << "0100:4:le"
      << over + "00100–00103 lies over the image's data; each chip's number overwrites: 00 00 00 00\n" << 0;
  QTest::newRow("program: partly over the data's end")
      << "program" << "08FE:4:dec"
      << over + "008FE–00901 lies over the image's data; each chip's number overwrites: D6 F3 FF FF\n" << 0;
  QTest::newRow("program: in erased space") << "program" << "7FF0:4:be" << QByteArray() << 0;
  // The chip holds nothing: the verify fails, after the note.
  QTest::newRow("verify: over the program's code")
      << "verify" << "0010:4:be"
      << over + "00010–00013 lies over the image's data; each chip's number overwrites: D8 F5 12 2F\n" << 1;
}

// Said before the run with the bytes each number overwrites, never refused:
// the chip gets its number there.
void TestCliFirmware::serialFieldOverTheData() {
  QFETCH(QString, command);
  QFETCH(QString, field);
  QFETCH(QByteArray, note);
  QFETCH(int, exitCode);
  QByteArray image = Pattern(0x900, 8);
  image.replace(0x100, 4, QByteArray(4, '\0'));  // the firmware's reserved field
  Write("app.hex", DataRecords(0, image) + End);
  Sims sims = StartSims(1);
  const CliRun run =
      Cli(QStringList{command, "app.hex", "--chip", "3", "--serial", field, "--serial-start", "4321"} + PortArgs(sims));
  QVERIFY2(run.exitCode == exitCode, run.err);
  QByteArray said;
  for (const QByteArray& line : run.err.split('\n'))
    if (line.contains("lies over")) said += line + "\n";
  QCOMPARE(said, note);
  if (!note.isEmpty()) QVERIFY2(run.err.startsWith(note), "said before the run");
  QVERIFY(sims[0]->stop());
  if (command != "program") return;
  const QByteArray flash = sims[0]->dump();
  const int at = field.section(':', 0, 0).toInt(nullptr, 16);
  const QByteArray number = field.endsWith("be")   ? QByteArray("\x00\x00\x10\xE1", 4)
                            : field.endsWith("le") ? QByteArray("\xE1\x10\x00\x00", 4)
                                                   : QByteArray("4321");
  QCOMPARE(flash.mid(at, 4), number);
  QByteArray expected = image + QByteArray(ChipSize - image.size(), '\xFF');
  expected.replace(at, 4, number);
  QCOMPARE(flash, expected);
}

// Each chip's sums hold its number; the image's are the file's, as sum gives
// them, whichever chip.
void TestCliFirmware::logKeepsTheImageSums() {
  Write("app.hex", DataRecords(0, Pattern(0x400, 9)) + End);
  const CliRun sum = Cli({"sum", "app.hex", "--chip", "3", "--json"});
  const QJsonObject sums = QJsonDocument::fromJson(sum.out).object();
  Sims sims = StartSims(2);
  QFile::remove(cli_.Path("line.jsonl"));
  const CliRun run = Cli(QStringList{"program", "app.hex", "--chip", "3", "--serial", "7FF0:2:be", "--log",
                                     "line.jsonl"} + PortArgs(sims));
  QVERIFY2(run.exitCode == 0, run.err);
  QStringList chipCrcs;
  for (const QJsonObject& record : JsonLines(cli_.Read("line.jsonl"))) {
    QCOMPARE(record["image_sum"].toString(), sums["sum"].toString());
    QCOMPARE(record["image_crc"].toString(), sums["crc"].toString());
    QVERIFY(record["crc"].toString() != sums["crc"].toString());
    chipCrcs << record["crc"].toString();
  }
  QCOMPARE(chipCrcs.size(), 2);
  QVERIFY(chipCrcs[0] != chipCrcs[1]);
}

// Tables of version 1 with a row in them, in a schema (PostgreSQL) or file
// (SQLite) of their own; the target that reaches them.
QString TestCliFirmware::MakeVersionOne(const QString& engine, const QString& name) {
  QString connection = "pg";
  if (engine == "pg") {
    Exec("pg", "DROP SCHEMA IF EXISTS " + name + " CASCADE");
    Exec("pg", "CREATE SCHEMA " + name);
    Exec("pg", "SET search_path = " + name);
  } else {
    QFile::remove(cli_.Path(name + ".sqlite"));
    QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "sqlite");
    file.setDatabaseName(cli_.Path(name + ".sqlite"));
    if (!file.open()) qFatal("cannot make %s.sqlite", qPrintable(name));
    connection = "sqlite";
  }
  for (QString statement : VersionOneTables)
    Exec(connection, statement.replace("TIME_TYPE", engine == "pg" ? "TIMESTAMPTZ" : "TEXT"));
  if (engine == "pg") {
    Exec("pg", "RESET search_path");
    return uri_ + "&options=-csearch_path%3D" + name;
  }
  QSqlDatabase::database("sqlite").close();
  QSqlDatabase::removeDatabase("sqlite");
  return cli_.Path(name + ".sqlite");
}

void TestCliFirmware::resultsTableKeepsTheImageSums_data() {
  QTest::addColumn<QString>("engine");
  QTest::newRow("PostgreSQL") << "pg";
  QTest::newRow("SQLite") << "sqlite";
}

// The first station of this version adds the columns; the rows before keep
// them empty, its own hold the image's sums beside the chip's.
void TestCliFirmware::resultsTableKeepsTheImageSums() {
  QFETCH(QString, engine);
  const QString target = MakeVersionOne(engine, "fw_" + engine);
  Write("row.hex", DataRecords(0, Pattern(0x300, 10)) + End);
  const QString crc = ImageCrc("row.hex");
  Sims sims = StartSims(1);
  const CliRun run = Cli(QStringList{"program", "row.hex", "--chip", "3", "--serial", "7FF0:2:be", "--serial-start",
                                     "77", "--expect-crc", crc, "--db", target} + PortArgs(sims));
  QVERIFY2(run.exitCode == 0, run.err);
  QString connection = "pg";
  if (engine == "pg") {
    Exec("pg", "SET search_path = fw_pg");
  } else {
    QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "sqlite");
    sqlite.setDatabaseName(target);
    QVERIFY(sqlite.open());
    connection = "sqlite";
  }
  QCOMPARE(FirstRow(connection, "SELECT MAX(version), COUNT(*) FROM yelkisp_schema"),
           QVariantList({TablesVersion, 1}));
  const QVariantList old =
      FirstRow(connection, "SELECT image_sum, image_crc, stopped FROM yelkisp_results WHERE id = 'old-row'");
  QCOMPARE(old.size(), 3);
  QVERIFY(old[0].isNull() && old[1].isNull() && old[2].isNull());
  const QVariantList row =
      FirstRow(connection, "SELECT image_crc, crc, serial, stopped FROM yelkisp_results WHERE file = 'row.hex'");
  QCOMPARE(row.size(), 4);
  QCOMPARE(row[3].toBool(), false);
  QVERIFY(!row[3].isNull());
  QCOMPARE(row[0].toString(), crc);
  QVERIFY(row[1].toString() != crc);  // the chip's image holds its number
  QCOMPARE(row[2].toInt(), 77);
  if (engine == "pg") Exec("pg", "RESET search_path");
  if (engine == "sqlite") {
    QSqlDatabase::database("sqlite").close();
    QSqlDatabase::removeDatabase("sqlite");
  }
}

// Stations of the new version that find the older tables at once queue up:
// one adds the columns, the others find them there.
void TestCliFirmware::stationsTakeTheNewColumnsAtOnce() {
  constexpr int Stations = 4;
  const QString target = MakeVersionOne("pg", "fw_race");
  Write("race.bin", Pattern(0x100, 11));
  Sims sims = StartSims(Stations);
  std::vector<std::unique_ptr<QProcess>> stations;
  for (int i = 0; i < Stations; ++i) {
    stations.push_back(std::make_unique<QProcess>());
    stations.back()->setWorkingDirectory(cli_.Directory());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_STATE_HOME", cli_.Path("state"));
    stations.back()->setProcessEnvironment(environment);
    stations.back()->start(YELKISP_CLI_PATH, QStringList{"program", "race.bin", "--chip", "3", "--db", target} +
                                                 PortArgs(sims, std::size_t(i), 1));
  }
  for (auto& station : stations) {
    QVERIFY(station->waitForFinished(60000));
    QVERIFY2(station->exitCode() == 0, station->readAllStandardError());
  }
  Exec("pg", "SET search_path = fw_race");
  QCOMPARE(FirstRow("pg", "SELECT MAX(version), COUNT(*) FROM yelkisp_schema"), QVariantList({TablesVersion, 1}));
  QCOMPARE(FirstRow("pg", "SELECT COUNT(image_crc) FROM yelkisp_results").value(0).toInt(), Stations);
  Exec("pg", "RESET search_path");
}

// The report only reads: older tables are read as they are, not updated.
void TestCliFirmware::reportReadsTheOlderTablesAsTheyAre() {
  const QString target = MakeVersionOne("sqlite", "fw_report");
  const CliRun run = Cli({"report", "--db", target});
  QVERIFY2(run.exitCode == 0, run.err);
  QVERIFY2(run.out.contains("old.hex"), run.out);
  {
    QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "sqlite");
    sqlite.setDatabaseName(target);
    QVERIFY(sqlite.open());
    QCOMPARE(FirstRow("sqlite", "SELECT MAX(version) FROM yelkisp_schema").value(0).toInt(), 1);
    QCOMPARE(FirstRow("sqlite", "SELECT COUNT(*) FROM pragma_table_info('yelkisp_results') WHERE name = 'image_sum'")
                 .value(0).toInt(), 0);
    sqlite.close();
  }
  QSqlDatabase::removeDatabase("sqlite");
}

QTEST_GUILESS_MAIN(TestCliFirmware)
#include "tst_cli_firmware.moc"
