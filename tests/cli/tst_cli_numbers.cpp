// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Serial numbers at the edges: near the largest signed 64-bit integer, past
// the --serial field, a next free number set by hand to a negative or
// fractional value. On PostgreSQL (the throw-away cluster), SQLite and a
// serial file alike, a round either gets numbers that fit, each stamped into
// its chip's flash, or is refused before any byte with the value and the
// limit in the message: 2 for a start the user gave, 3 for a stored value.
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "cli_scratch.h"
#include "floor_fixture.h"

using namespace yelk::test;

namespace {

constexpr int FieldAddress = 0x7FF0;

// The number a chip's flash holds in the field, read back independently of
// the program's own stamping.
QString NumberInFlash(const QByteArray& flash, const QString& field) {
  const QStringList parts = field.split(':');
  const int width = parts[1].toInt();
  const QByteArray bytes = flash.mid(FieldAddress, width);
  if (bytes.size() != width) return "(no flash)";
  if (parts[2] == "dec") return QString::fromLatin1(bytes);
  quint64 number = 0;
  for (int i = 0; i < width; ++i) {
    const int at = parts[2] == "be" ? i : width - 1 - i;
    number = number << 8 | quint8(bytes[at]);
  }
  return QString::number(number);
}

QStringList SerialsInLog(const QByteArray& log) {
  QStringList serials;
  static const QRegularExpression serial("\"serial\":(\\d+|null)");
  for (auto match = serial.globalMatch(QString::fromUtf8(log)); match.hasNext();) serials << match.next().captured(1);
  // In the order the chips ended: in number order, to compare.
  std::sort(serials.begin(), serials.end(), [](const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return serials;
}

}  // namespace

class TestCliNumbers : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void numbersFitOrAreRefused_data();
  void numbersFitOrAreRefused();

 private:
  void StoreNextFree(const QString& engine, const QString& name, const QString& value);
  QString NextFree(const QString& engine, const QString& name);
  QStringList SerialsInTable(const QString& engine, const QString& image);

  CliScratch cli_{YELKISP_CLI_PATH};
  QString uri_;
  int case_ = 0;
};

void TestCliNumbers::initTestCase() {
  QVERIFY(cli_.IsValid());
  uri_ = ClusterState("uri");
  QVERIFY(OpenCluster("pg"));
  QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "sqlite");
  sqlite.setDatabaseName(cli_.Path("edges.sqlite"));
  QVERIFY(sqlite.open());
  // The numbering table as the program makes it, so that a row can be set by
  // hand before the program's first run.
  for (const char* connection : {"pg", "sqlite"})
    QVERIFY(QSqlQuery(QSqlDatabase::database(connection))
                .exec("CREATE TABLE IF NOT EXISTS yelkisp_serials(name TEXT PRIMARY KEY, next_free BIGINT NOT NULL)"));
}

void TestCliNumbers::cleanupTestCase() {
  QSqlDatabase::database("pg").close();
  QSqlDatabase::database("sqlite").close();
}

void TestCliNumbers::StoreNextFree(const QString& engine, const QString& name, const QString& value) {
  if (engine == "file") {
    cli_.Write(name + ".txt", value.toUtf8() + "\n");
    return;
  }
  const QVariant bound = value.contains('.') ? QVariant(value.toDouble()) : QVariant(value.toLongLong());
  FirstRow(engine, "INSERT INTO yelkisp_serials(name, next_free) VALUES(?, ?)", {name, bound});
}

// As text, as the table or the file holds it; empty when there is none.
QString TestCliNumbers::NextFree(const QString& engine, const QString& name) {
  if (engine == "file") {
    const QByteArray content = cli_.Read(name + ".txt");
    return content == "(absent)" ? QString() : QString::fromUtf8(content.trimmed());
  }
  return FirstRow(engine, "SELECT next_free FROM yelkisp_serials WHERE name = ?", {name}).value(0).toString();
}

QStringList TestCliNumbers::SerialsInTable(const QString& engine, const QString& image) {
  QSqlQuery query(QSqlDatabase::database(engine));
  query.prepare("SELECT serial FROM yelkisp_results WHERE file = ? ORDER BY serial");
  query.addBindValue(image);
  QStringList serials;
  if (query.exec())
    while (query.next()) serials << query.value(0).toString();
  return serials;
}

void TestCliNumbers::numbersFitOrAreRefused_data() {
  QTest::addColumn<QString>("engine");     // pg, sqlite or file
  QTest::addColumn<QString>("field");      // --serial, at 7FF0
  QTest::addColumn<int>("ports");
  QTest::addColumn<QString>("start");      // --serial-start, when given
  QTest::addColumn<QString>("stored");     // the next free number in the row or file before the run
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QStringList>("serials");  // the chips' numbers; none when refused
  QTest::addColumn<QString>("nextFree");   // the row's or file's afterwards; empty: none
  QTest::addColumn<QString>("errPart");
  using L = QStringList;
  const QString max = "9223372036854775807";  // INT64_MAX: a next free number, never a chip's
  const QString signedLimit = "at most 9223372036854775806, so that the next free number fits a signed 64-bit";
  for (const QString engine : {"pg", "sqlite", "file"}) {
    const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(engine + ": " + name)); };
    *row("one port, the last number below INT64_MAX")
        << engine << "7FF0:8:be" << 1 << "9223372036854775806" << "" << 0 << L{"9223372036854775806"} << max << "";
    *row("two ports, the last two numbers")
        << engine << "7FF0:8:le" << 2 << "9223372036854775805" << "" << 0
        << L{"9223372036854775805", "9223372036854775806"} << max << "";
    *row("two ports from a start whose round reaches INT64_MAX")
        << engine << "7FF0:8:be" << 2 << "9223372036854775806" << "" << 2 << L{} << ""
        << "9223372036854775806..9223372036854775807 (" + signedLimit;
    *row("a start of 2^63") << engine << "7FF0:8:be" << 1 << "9223372036854775808" << "" << 2 << L{} << ""
                            << "9223372036854775808 (" + signedLimit;
    *row("a start past the 2-byte field") << engine << "7FF0:2:be" << 2 << "65535" << "" << 2 << L{} << ""
                                          << "65535..65536 (at most 65535)";
    *row("a stored INT64_MAX leaves no room") << engine << "7FF0:8:be" << 1 << "" << max << 3 << L{} << max
                                              << "9223372036854775807 (" + signedLimit;
    *row("a stored number past the 2-byte field") << engine << "7FF0:2:le" << 2 << "" << "65535" << 3 << L{}
                                                  << "65535" << "65535..65536 (at most 65535)";
    *row("a stored number in the 8-byte field") << engine << "7FF0:8:le" << 2 << "1" << "4294967296" << 0
                                                << L{"4294967296", "4294967297"} << "4294967298" << "";
    *row("the 8-digit decimal field's last numbers") << engine << "7FF0:8:dec" << 2 << "99999998" << "" << 0
                                                     << L{"99999998", "99999999"} << "100000000" << "";
  }
  for (const QString engine : {"pg", "sqlite"})
    QTest::newRow(qPrintable(engine + ": a negative next_free set by hand"))
        << engine << "7FF0:4:be" << 2 << "" << "-2" << 3 << L{} << "-2" << "next_free -2: a negative number";
  QTest::newRow("sqlite: a fractional next_free set by hand")
      << "sqlite" << "7FF0:4:be" << 1 << "" << "5.5" << 3 << L{} << "5.5" << "next_free 5.5: not a whole number";
  QTest::newRow("file: a negative number") << "file" << "7FF0:4:be" << 2 << "" << "-2" << 3 << L{} << "-2"
                                           << "not a serial number";
  QTest::newRow("file: a number past 64 bits") << "file" << "7FF0:8:be" << 1 << "" << "18446744073709551616" << 3
                                               << L{} << "18446744073709551616" << "not a serial number";
}

// Refused: no frame reaches any chip, nothing is logged or recorded, the
// stored number stays. Run: each chip's flash holds its number, as do the
// log and the table, and the next free number is past the round.
void TestCliNumbers::numbersFitOrAreRefused() {
  QFETCH(QString, engine);
  QFETCH(QString, field);
  QFETCH(int, ports);
  QFETCH(QString, start);
  QFETCH(QString, stored);
  QFETCH(int, exitCode);
  QFETCH(QStringList, serials);
  QFETCH(QString, nextFree);
  QFETCH(QString, errPart);
  const QString name = QString("edge-%1").arg(++case_);
  const QString image = cli_.Write(name + ".bin", QByteArray(0x100, '\x5A'));
  if (!stored.isEmpty()) StoreNextFree(engine, name, stored);
  QStringList args = {"program", image, "--chip", "3", "--serial", field, "--log", name + ".jsonl"};
  if (!start.isEmpty()) args << "--serial-start" << start;
  if (engine == "file")
    args << "--serial-file" << name + ".txt";
  else
    args << "--db" << (engine == "pg" ? uri_ : "edges.sqlite") << "--serial-name" << name;
  Sims sims = StartSims(ports);
  CliInput input;
  input.environment.insert("XDG_STATE_HOME", cli_.Path("state"));
  const CliRun run = cli_.Run(args + PortArgs(sims), input);
  QVERIFY2(run.exitCode == exitCode, run.err);
  QVERIFY2(QString::fromUtf8(run.err).contains(errPart), run.err);

  const QList<unsigned> frames = FramesSeen(sims);
  QStringList inFlash;
  for (int port = 0; port < ports; ++port) {
    if (serials.isEmpty()) QCOMPARE(frames[port], 0u);
    else inFlash << NumberInFlash(sims[std::size_t(port)]->dump(), field);
  }
  QCOMPARE(inFlash, serials);
  QCOMPARE(SerialsInLog(cli_.Read(name + ".jsonl")), serials);
  if (engine != "file") QCOMPARE(SerialsInTable(engine, image), serials);
  QCOMPARE(NextFree(engine, name), nextFree);
}

QTEST_GUILESS_MAIN(TestCliNumbers)
#include "tst_cli_numbers.moc"
