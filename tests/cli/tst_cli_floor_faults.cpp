// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A floor's database that misbehaves, against the real server CTest starts
// (tests/support/pg-cluster) and real SQLite files: frozen with SIGSTOP, a
// row lock held by another session, a restart between rounds, a SQLite
// writer holding the file, a spool with bad lines, tables of the wrong types,
// errors that pass (a full disk, a read-only server, a lock time-out) and
// rights revoked and given back.
// Each case checks what the operator sees: the exit status, the frames that
// reached the chips, the log, the spool and the table, and the time taken.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "cli_scratch.h"
#include "floor_fixture.h"
#include "json_lines.h"

using namespace yelk::test;

namespace {

constexpr int RunMs = 120000;

// A spooled row as a run writes it.
QByteArray RowLine(const QString& id, const QString& time = "2026-01-02T03:04:05.006Z") {
  const QJsonObject row{{"id", id},       {"time", time},    {"station", "spooled"}, {"port", "COM1"},
                        {"chip", "W78E58B"}, {"file", QJsonValue()}, {"sum", "0000"}, {"crc", "0000"},
                        {"serial", QJsonValue()}, {"steps", "[\"erase\"]"}, {"ok", true}, {"message", "m"},
                        {"seconds", 1.5}};
  return QJsonDocument(row).toJson(QJsonDocument::Compact);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Undoes what a test did to the server, however the test ends.
struct Undo {
  std::function<void()> undo;
  void Now() {
    if (undo) undo();
    undo = nullptr;
  }
  ~Undo() { Now(); }
};

// The server's disk full, for real: a database of its own in a tablespace on
// a tmpfs of the test's own (mounting needs root), reached by the test as the
// station's role through the connection "full".
class FullDisk {
 public:
  static constexpr const char* Database = "yelk_full";

  // Empty when it is ready, else why it cannot be.
  QString Prepare(const QString& clusterDirectory) {
    if (::geteuid() != 0) return "mounting a tmpfs needs root";
    const passwd* server = ::getpwnam("postgres");
    if (!server) return "no postgres user for the server";
    QByteArray directory = QByteArray("/tmp/yelk-full.XXXXXX");
    if (!::mkdtemp(directory.data())) return "no directory for the tmpfs";
    m_directory = QString::fromLocal8Bit(directory);
    // Room for the new database's catalogs, copied from the template.
    const QByteArray options = "size=16m,mode=0700,uid=" + QByteArray::number(server->pw_uid) +
                               ",gid=" + QByteArray::number(server->pw_gid);
    if (::mount("tmpfs", directory.constData(), "tmpfs", 0, options.constData()) != 0)
      return QString("no tmpfs mounted: ") + std::strerror(errno);
    m_mounted = true;
    if (!Open("admin", "yelk_admin", QString::fromUtf8(ReadFile(clusterDirectory + "/admin-pw").trimmed()), "postgres"))
      return "no administrator's connection";
    QSqlQuery admin(QSqlDatabase::database("admin"));
    if (!admin.exec("CREATE TABLESPACE yelk_tiny LOCATION '" + m_directory + "'"))
      return "no tablespace: " + admin.lastError().text();
    m_tablespace = true;
    if (!admin.exec(QString("CREATE DATABASE ") + Database + " OWNER yelk_station TABLESPACE yelk_tiny"))
      return "no database: " + admin.lastError().text();
    m_database = true;
    if (!Open("full", "yelk_station", ClusterState("password"), Database)) return "no connection to the database";
    return {};
  }
  QString Target(const QString& uri) const {
    return QString(uri).replace("/yelk_floor?", QString("/") + Database + "?");
  }
  // Empties the results table, so that its next row needs a new page, then
  // fills the filesystem to the last byte.
  bool Fill() {
    if (!QSqlQuery(QSqlDatabase::database("full")).exec("TRUNCATE yelkisp_results")) return false;
    const QByteArray path = (m_directory + "/filler").toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), std::size_t(block.size())) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
  }
  bool Free() { return ::unlink((m_directory + "/filler").toLocal8Bit().constData()) == 0; }
  ~FullDisk() {
    Close("full");
    QSqlQuery admin(QSqlDatabase::database("admin", false));
    if (m_database) admin.exec(QString("DROP DATABASE ") + Database + " WITH (FORCE)");
    if (m_tablespace) admin.exec("DROP TABLESPACE yelk_tiny");
    admin = QSqlQuery();
    Close("admin");
    if (m_mounted) ::umount2(m_directory.toLocal8Bit().constData(), MNT_DETACH);
    if (!m_directory.isEmpty()) ::rmdir(m_directory.toLocal8Bit().constData());
  }

 private:
  static bool Open(const QString& name, const QString& user, const QString& password, const QString& database) {
    QSqlDatabase connection = QSqlDatabase::addDatabase("QPSQL", name);
    connection.setHostName(ClusterState("socket"));
    connection.setDatabaseName(database);
    connection.setUserName(user);
    connection.setPassword(password);
    return connection.open();
  }
  static void Close(const QString& name) {
    if (!QSqlDatabase::contains(name)) return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
  }

  QString m_directory;
  bool m_mounted = false;
  bool m_tablespace = false;
  bool m_database = false;
};

}  // namespace

class TestCliFloorFaults : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();
  void frozenServer_data();
  void frozenServer();
  void rowLockHeldRefusesBeforeAnyByte();
  void restartBetweenRoundsKeepsTheStation();
  void sqliteWriterHoldingTheFile();
  void spoolDeliveredRowByRow_data();
  void spoolDeliveredRowByRow();
  void tablesOfTheWrongTypesRefused_data();
  void tablesOfTheWrongTypesRefused();
  void passingErrorsWaitInTheSpool_data();
  void passingErrorsWaitInTheSpool();
  void setAsideRowsTriedAgainAtEveryRun();
  void reportOnAFrozenServerEnds_data();
  void reportOnAFrozenServerEnds();

 private:
  struct SpoolFiles {
    QString spool, rejected;
  };
  SpoolFiles FindSpool(const QString& target, SimProcess& sim);
  QString Impose(const QString& condition, const QString& moment, const QString& station, FullDisk& disk);
  void Lift(const QString& condition, FullDisk& disk);
  bool Exec(const QString& connection, const QString& sql, const QVariantList& values = {});
  qint64 Count(const QString& sql, const QVariantList& values = {});
  QProcessEnvironment Environment() const;
  std::unique_ptr<QProcess> Start(const QStringList& args);
  QStringList Spools() const { return QDir(cli_.Path("state/yelkisp")).entryList({"spool-*.jsonl"}); }

  yelk::test::CliScratch cli_{YELKISP_CLI_PATH};
  QString uri_, socket_, password_;
};

void TestCliFloorFaults::initTestCase() {
  QVERIFY(cli_.IsValid());
  uri_ = ClusterState("uri");
  socket_ = ClusterState("socket");
  password_ = ClusterState("password");
  for (const char* name : {"pg", "holder"}) {
    QSqlDatabase pg = QSqlDatabase::addDatabase("QPSQL", name);
    pg.setHostName(socket_);
    pg.setDatabaseName("yelk_floor");
    pg.setUserName("yelk_station");
    pg.setPassword(password_);
    QVERIFY2(pg.open(), qPrintable(pg.lastError().text()));
  }
  QVERIFY(QDir().mkpath(cli_.Path("state")));
}

// The test's own connections, opened again when a test restarted the server
// under them.
void TestCliFloorFaults::init() {
  for (const char* name : {"pg", "holder"}) {
    QSqlDatabase connection = QSqlDatabase::database(name);
    if (QSqlQuery(connection).exec("SELECT 1")) continue;
    connection.close();
    QVERIFY2(connection.open(), qPrintable(connection.lastError().text()));
  }
}

void TestCliFloorFaults::cleanupTestCase() {
  QSqlDatabase::database("pg").close();
  QSqlDatabase::database("holder").close();
}

bool TestCliFloorFaults::Exec(const QString& connection, const QString& sql, const QVariantList& values) {
  QSqlQuery query(QSqlDatabase::database(connection));
  bool done = false;
  if (values.isEmpty()) {
    done = query.exec(sql);
  } else {
    query.prepare(sql);
    for (const QVariant& value : values) query.addBindValue(value);
    done = query.exec();
  }
  if (done) return true;
  qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
  return false;
}

qint64 TestCliFloorFaults::Count(const QString& sql, const QVariantList& values) {
  QSqlDatabase pg = QSqlDatabase::database("pg");
  if (!QSqlQuery(pg).exec("SELECT 1")) {  // the server was restarted under the test's connection
    pg.close();
    pg.open();
  }
  QSqlQuery query(pg);
  query.prepare(sql);
  for (const QVariant& value : values) query.addBindValue(value);
  return query.exec() && query.next() ? query.value(0).toLongLong() : -1;
}

QProcessEnvironment TestCliFloorFaults::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_STATE_HOME", cli_.Path("state"));
  return environment;
}

std::unique_ptr<QProcess> TestCliFloorFaults::Start(const QStringList& args) {
  auto run = std::make_unique<QProcess>();
  run->setWorkingDirectory(cli_.Directory());
  run->setProcessEnvironment(Environment());
  run->start(YELKISP_CLI_PATH, args);
  return run;
}

void TestCliFloorFaults::frozenServer_data() {
  QTest::addColumn<QString>("when");
  QTest::newRow("frozen before the run") << "start";
  QTest::newRow("frozen while the chips program") << "mid-round";
  QTest::newRow("frozen, then SIGTERM") << "sigterm";
}

// Two paced chips (48 blocks each, programmed and verified: about 28 s at
// 9600 baud). A server frozen
// before the run ends it before any byte; one frozen while the chips
// program costs them nothing: they finish, their log lines are written, and
// their rows go to the spool at the row's deadline; SIGTERM ends the station
// within a second or two whatever the database does.
void TestCliFloorFaults::frozenServer() {
  QFETCH(QString, when);
  const QString log = "frozen-" + when + ".jsonl";
  const QString image = cli_.Write("frozen.bin", QByteArray(0x1800, '\x22'));
  for (const QString& spool : Spools()) QFile::remove(cli_.Path("state/yelkisp/" + spool));
  Sims sims = StartSims(2, {"--baud", "9600"});
  ServerFault server;
  if (when == "start") QVERIFY(server.Do("freeze", "thaw"));
  QElapsedTimer clock;
  clock.start();
  auto run = Start(QStringList{"program", image, "--chip", "3", "--serial", "17F0:2:be", "--db", uri_, "--serial-name",
                               "frozen", "--log", log} + PortArgs(sims));
  QByteArray out, err;
  if (when != "start") {
    QTRY_VERIFY_WITH_TIMEOUT((out += run->readAllStandardOutput()).count("Programowanie...") == 2, 30000);
    QVERIFY(server.Do("freeze", "thaw"));
    clock.restart();
  }
  if (when == "sigterm") {
    QTest::qWait(1500);  // the chips go on meanwhile
    clock.restart();
    ::kill(pid_t(run->processId()), SIGTERM);
    QVERIFY(run->waitForFinished(RunMs));
    QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()));
  }
  if (when != "sigterm") QVERIFY(run->waitForFinished(RunMs));
  const qint64 elapsed = clock.elapsed();
  err = run->readAllStandardError();
  QVERIFY(server.Undo());
  QCOMPARE(run->exitCode(), 3);
  QVERIFY2(!err.contains(password_.toUtf8()), err);
  const QList<unsigned> frames = FramesSeen(sims);
  const QList<QJsonObject> logged = JsonLines(cli_.Read(log));
  if (when == "start") {
    QVERIFY2(elapsed < 12000 + 5000, QByteArray::number(elapsed));  // the connection's deadline and a margin
    // libpq's connect_timeout, or the station's own deadline, whichever ends first.
    QVERIFY2(err.contains("waiting for the database (connecting)"), err);
    QVERIFY2(err.contains("timeout expired") || err.contains("no answer in time"), err);
    QCOMPARE(frames, QList<unsigned>({0u, 0u}));
    QCOMPARE(logged.size(), 0);
    return;
  }
  QCOMPARE(logged.size(), 2);
  QCOMPARE(Spools().size(), 1);
  const QList<QJsonObject> spooled = JsonLines(cli_.Read("state/yelkisp/" + Spools()[0]));
  QCOMPARE(spooled.size(), 2);
  QVERIFY2(err.contains("the rest wait in the spool file"), err);
  if (when == "mid-round") {
    QVERIFY2(elapsed < 28000 + 6000 + 5000, QByteArray::number(elapsed));  // the round, the row's deadline, a margin
    QVERIFY2(err.contains("waiting for the database (storing a result)"), err);
    QCOMPARE(frames[0], frames[1]);
    QVERIFY(frames[0] >= 48);
    for (const QJsonObject& line : logged) {
      QVERIFY(line["ok"].toBool());
      QVERIFY2(line["seconds"].toDouble() < 30, qPrintable(QString::number(line["seconds"].toDouble())));
    }
  } else {
    // Stopped while programming: the steps that ran, alike in the log and the spool.
    for (const QJsonObject& line : logged) QCOMPARE(line["steps"].toArray(), QJsonArray({"erase", "program"}));
    for (const QJsonObject& row : spooled) QCOMPARE(row["steps"].toString(), "[\"erase\",\"program\"]");
  }
  // Delivered by the next run once the server answers again.
  Sims next = StartSims(1);
  yelk::test::CliInput input;
  input.environment = Environment();
  const yelk::test::CliRun again =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", uri_} + PortArgs(next), input);
  QCOMPARE(again.exitCode, 0);
  QVERIFY2(again.err.contains("delivered to the database: 2"), again.err);
  QCOMPARE(Count("SELECT COUNT(*) FROM yelkisp_results WHERE id IN (?, ?)",
                 {spooled[0]["id"].toString(), spooled[1]["id"].toString()}),
           2);
}

// Another session holds the numbering row: the server's lock time-out ends
// the wait, the run ends before any byte, and says why.
void TestCliFloorFaults::rowLockHeldRefusesBeforeAnyByte() {
  QVERIFY(Exec("holder", "INSERT INTO yelkisp_serials(name, next_free) VALUES('held', 1) ON CONFLICT DO NOTHING"));
  QVERIFY(Exec("holder", "BEGIN"));
  QVERIFY(Exec("holder", "SELECT next_free FROM yelkisp_serials WHERE name = 'held' FOR UPDATE"));
  Sims sims = StartSims(2);
  yelk::test::CliInput input;
  input.environment = Environment();
  QElapsedTimer clock;
  clock.start();
  const yelk::test::CliRun run =
      cli_.Run(QStringList{"program", cli_.Write("held.bin", QByteArray(0x100, '\x33')), "--chip", "3", "--serial",
                           "7FF0:2:be", "--db", uri_, "--serial-name", "held"} + PortArgs(sims), input);
  const qint64 elapsed = clock.elapsed();
  QVERIFY(Exec("holder", "ROLLBACK"));
  QCOMPARE(run.exitCode, 3);
  QVERIFY2(run.err.contains("lock timeout"), run.err);
  QVERIFY2(run.err.contains("waiting for the database ("), run.err);
  QVERIFY2(elapsed < 10000 + 5000, QByteArray::number(elapsed));
  QCOMPARE(FramesSeen(sims), QList<unsigned>({0u, 0u}));
}

// Stations wait at the prompt while the server restarts: Enter runs the
// next round on a new connection. Down at the prompt, the station says so
// and asks again; Enter after the server is back runs the round.
void TestCliFloorFaults::restartBetweenRoundsKeepsTheStation() {
  const QString image = cli_.Write("restart.bin", QByteArray(0x100, '\x44'));
  Sims sims = StartSims(1);
  auto run = Start(QStringList{"program", image, "--chip", "3", "--repeat", "--serial", "7FF0:2:be", "--db", uri_,
                               "--serial-name", "restart", "--log", "restart.jsonl"} + PortArgs(sims));
  QByteArray err;
  const auto waitFor = [&](const char* text, int count) {
    QTRY_VERIFY_WITH_TIMEOUT((err += run->readAllStandardError()).count(text) >= count, 30000);
  };
  waitFor("round 1 done", 1);
  QVERIFY(Cluster("restart"));
  run->write("\n");
  waitFor("round 2 done", 1);
  ServerFault server;
  QVERIFY(server.Do("pause", "resume"));
  run->write("\n");
  waitFor("Enter tries again", 1);
  QVERIFY(server.Undo());
  run->write("\n");
  waitFor("round 3 done", 1);
  run->write("q\n");
  QVERIFY(run->waitForFinished(RunMs));
  err += run->readAllStandardError();
  QCOMPARE(run->exitCode(), 0);
  QCOMPARE(Count("SELECT COUNT(*) FROM yelkisp_results WHERE file = ? AND ok", {image}), 3);
  QCOMPARE(JsonLines(cli_.Read("restart.jsonl")).size(), 3);
  // Nothing raw from the server or Qt SQL: only the station's own lines.
  QVERIFY2(!err.contains("NOTICE") && !err.contains("Unable to") && !err.contains("QSql"), err);
}

// Another process holds the SQLite file's write lock while two chips
// program: the chips finish as fast as ever, the rows go to the spool after
// the busy time-out, the run ends with 3; released, the next run delivers.
void TestCliFloorFaults::sqliteWriterHoldingTheFile() {
  const QString image = cli_.Write("sqlite-held.bin", QByteArray(0x1800, '\x55'));
  for (const QString& spool : Spools()) QFile::remove(cli_.Path("state/yelkisp/" + spool));
  Sims sims = StartSims(2, {"--baud", "9600"});
  auto run = Start(QStringList{"program", image, "--chip", "3", "--no-verify", "--serial", "17F0:2:be", "--db",
                               "held.sqlite", "--log", "sqlite-held.jsonl"} + PortArgs(sims));
  QByteArray out;
  QTRY_VERIFY_WITH_TIMEOUT((out += run->readAllStandardOutput()).count("Programowanie...") == 2, 30000);
  {
    QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
    writer.setDatabaseName(cli_.Path("held.sqlite"));
    QVERIFY(writer.open());
    QVERIFY(QSqlQuery(writer).exec("BEGIN IMMEDIATE"));
    QVERIFY(run->waitForFinished(RunMs));
    QSqlQuery(writer).exec("ROLLBACK");
    writer.close();
  }
  QSqlDatabase::removeDatabase("writer");
  const QByteArray err = run->readAllStandardError();
  QCOMPARE(run->exitCode(), 3);
  QVERIFY2(err.contains("the rest wait in the spool file"), err);
  const QList<unsigned> frames = FramesSeen(sims);
  QCOMPARE(frames[0], frames[1]);
  QVERIFY(frames[0] >= 48);
  for (const QJsonObject& line : JsonLines(cli_.Read("sqlite-held.jsonl"))) {
    QVERIFY(line["ok"].toBool());
    QVERIFY2(line["seconds"].toDouble() < 15, qPrintable(QString::number(line["seconds"].toDouble())));
  }
  QCOMPARE(JsonLines(cli_.Read("state/yelkisp/" + Spools().value(0))).size(), 2);
  // The same file by another path delivers them.
  Sims next = StartSims(1);
  yelk::test::CliInput input;
  input.environment = Environment();
  QVERIFY(QDir(cli_.Directory()).mkpath("sub"));
  const yelk::test::CliRun again =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", "./sub/../held.sqlite"} + PortArgs(next), input);
  QCOMPARE(again.exitCode, 0);
  QVERIFY2(again.err.contains("delivered to the database: 2"), again.err);
}

void TestCliFloorFaults::spoolDeliveredRowByRow_data() {
  QTest::addColumn<QByteArray>("bad");       // put between two good rows; empty: none
  QTest::addColumn<QString>("spelling");     // the target of the delivering run: URI stands for the cluster's
  QTest::addColumn<QString>("reason");
  QTest::newRow("good rows, another scheme") << QByteArray() << "URI-postgres" << "";
  QTest::newRow("a line that is not JSON") << QByteArray("#!garbage{") << "URI" << "not JSON";
  QTest::newRow("a row the database refuses") << RowLine("refused-row", "not a time") << "URI&connect_timeout=7"
                                              << "invalid input syntax";
  QTest::newRow("JSON but no result") << QByteArray("{\"id\":7}") << "URI-postgres" << "not a result row";
  QTest::newRow("a torn last line") << QByteArray("TORN") << "URI" << "a torn line";
}

// What an earlier run spooled, bad lines among it, reaches the database under
// any spelling of its target: good rows stored, each bad line set aside in
// the rejected file that the message names, the spool emptied, exit 3 for
// that run and 0 for the next.
void TestCliFloorFaults::spoolDeliveredRowByRow() {
  QFETCH(QByteArray, bad);
  QFETCH(QString, spelling);
  QFETCH(QString, reason);
  Sims sims = StartSims(3);
  yelk::test::CliInput input;
  input.environment = Environment();
  const yelk::test::CliRun first =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", uri_, "--trace"} + PortArgs(sims, 0, 1), input);
  const QRegularExpressionMatch found = QRegularExpression("db: spool (\\S+)").match(QString::fromUtf8(first.err));
  QVERIFY2(found.hasMatch(), first.err);
  const QString spool = found.captured(1);
  const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch());
  const QString good1 = "good-1-" + tag, good2 = "good-2-" + tag;
  QByteArray content = RowLine(good1) + "\n";
  if (bad == "TORN")
    content += RowLine(good2) + "\n" + RowLine("torn-" + tag).left(40);
  else
    content += (bad.isEmpty() ? QByteArray() : bad + "\n") + RowLine(good2) + "\n";
  QFile file(spool);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  const QString rejected = QFileInfo(spool).path() + "/rejected-" + QFileInfo(spool).fileName().mid(6);
  QFile::remove(rejected);

  QString target = spelling;
  target.replace("URI-postgres", QString(uri_).replace("postgresql://", "postgres://")).replace("URI", uri_);
  const yelk::test::CliRun run =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", target} + PortArgs(sims, 1, 1), input);
  QVERIFY2(run.err.contains("delivered to the database: 2"), run.err);
  QCOMPARE(Count("SELECT COUNT(*) FROM yelkisp_results WHERE id IN (?, ?)", {good1, good2}), 2);
  QFile emptied(spool);
  QVERIFY(emptied.open(QIODevice::ReadOnly));
  QCOMPARE(emptied.readAll(), QByteArray());
  if (reason.isEmpty()) {
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFile::exists(rejected));
  } else {
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains(rejected.toUtf8()) && run.err.contains(reason.toUtf8()), run.err);
    QFile aside(rejected);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    const QByteArray setAside = aside.readAll();
    QCOMPARE(setAside.count('\n'), 1);
    // Set aside as it was; a row the database refused with its reason beside.
    QJsonObject row = QJsonDocument::fromJson(setAside).object();
    if (row.contains("reason")) {
      QVERIFY2(row.take("reason").toString().contains(reason), setAside);
      QVERIFY2(content.contains(QJsonDocument(row).toJson(QJsonDocument::Compact)), setAside);
    } else {
      QVERIFY(content.contains(setAside.trimmed()));
    }
  }
  // A later run is not held up by what was set aside.
  const yelk::test::CliRun later =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", uri_} + PortArgs(sims, 2, 1), input);
  QCOMPARE(later.exitCode, 0);
  QVERIFY2(!later.err.contains("delivered") && !later.err.contains("set aside"), later.err);
  const QList<unsigned> frames = FramesSeen(sims);
  QVERIFY(frames[1] > 0);  // the chip was erased all the same
  QCOMPARE(frames[1], frames[2]);
}

void TestCliFloorFaults::tablesOfTheWrongTypesRefused_data() {
  QTest::addColumn<QString>("engine");
  QTest::addColumn<QString>("definition");  // of the table that differs
  QTest::addColumn<QString>("named");
  QTest::newRow("PostgreSQL: serial INTEGER")
      << "pg"
      << "CREATE TABLE yelkisp_results(id TEXT PRIMARY KEY, time TIMESTAMPTZ NOT NULL, station TEXT NOT NULL, "
         "port TEXT NOT NULL, chip TEXT NOT NULL, file TEXT NULL, sum TEXT NOT NULL, crc TEXT NOT NULL, "
         "serial INTEGER NULL, steps TEXT NOT NULL, ok BOOLEAN NOT NULL, message TEXT NOT NULL, "
         "seconds DOUBLE PRECISION NOT NULL)"
      << "yelkisp_results.serial is integer, not bigint";
  QTest::newRow("SQLite: next_free REAL") << "sqlite"
                                          << "CREATE TABLE yelkisp_serials(name TEXT PRIMARY KEY, next_free REAL)"
                                          << "yelkisp_serials.next_free is REAL, not bigint";
  QTest::newRow("SQLite: no steps column")
      << "sqlite"
      << "CREATE TABLE yelkisp_results(id TEXT PRIMARY KEY, time TEXT, station TEXT, port TEXT, chip TEXT, file TEXT, "
         "sum TEXT, crc TEXT, serial BIGINT, ok BOOLEAN, message TEXT, seconds DOUBLE PRECISION)"
      << "yelkisp_results.steps is missing";
}

// Tables whose columns differ from what the program writes are refused
// before any byte, naming the column: never a chip programmed and its row
// refused afterwards.
void TestCliFloorFaults::tablesOfTheWrongTypesRefused() {
  QFETCH(QString, engine);
  QFETCH(QString, definition);
  QFETCH(QString, named);
  const QString tag = QString(QTest::currentDataTag()).contains("steps") ? "b" : "a";
  QString target;
  if (engine == "pg") {
    QVERIFY(Exec("pg", "DROP SCHEMA IF EXISTS odd CASCADE"));
    QVERIFY(Exec("pg", "CREATE SCHEMA odd"));
    QVERIFY(Exec("pg", "SET search_path = odd"));
    QVERIFY(Exec("pg", "CREATE TABLE yelkisp_schema(version INTEGER NOT NULL)"));
    QVERIFY(Exec("pg", "INSERT INTO yelkisp_schema VALUES(1)"));
    QVERIFY(Exec("pg", "CREATE TABLE yelkisp_serials(name TEXT PRIMARY KEY, next_free BIGINT NOT NULL)"));
    QVERIFY(Exec("pg", definition));
    QVERIFY(Exec("pg", "RESET search_path"));
    target = uri_ + "&options=-csearch_path%3Dodd";
  } else {
    QVERIFY(WriteSqlite(cli_.Path("odd-" + tag + ".sqlite"), {definition}));
    target = "odd-" + tag + ".sqlite";
  }
  Sims sims = StartSims(1);
  yelk::test::CliInput input;
  input.environment = Environment();
  const yelk::test::CliRun run = cli_.Run(QStringList{"program", cli_.Write("odd.bin", QByteArray(0x100, '\x66')),
                                                      "--chip", "3", "--serial", "7FF0:2:be", "--db", target} +
                                              PortArgs(sims), input);
  QCOMPARE(run.exitCode, 3);
  QVERIFY2(run.err.contains("differ from what this program writes") && run.err.contains(named.toUtf8()), run.err);
  QCOMPARE(FramesSeen(sims), QList<unsigned>({0u}));
}

// The spool and the rejected file of the database, as a run with --trace
// names them; both start empty. The run makes the tables when there are none.
TestCliFloorFaults::SpoolFiles TestCliFloorFaults::FindSpool(const QString& target, SimProcess& sim) {
  yelk::test::CliInput input;
  input.environment = Environment();
  const yelk::test::CliRun run =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", target, "--trace", "--port", sim.device()}, input);
  const QRegularExpressionMatch found = QRegularExpression("db: spool (\\S+)").match(QString::fromUtf8(run.err));
  if (run.exitCode != 0 || !found.hasMatch()) {
    qWarning("%s", run.err.constData());
    return {};
  }
  const QString spool = found.captured(1);
  const QString rejected = QFileInfo(spool).path() + "/rejected-" + QFileInfo(spool).fileName().mid(6);
  QFile::remove(spool);
  QFile::remove(rejected);
  return {spool, rejected};
}

// Empty when the condition holds, else why not.
QString TestCliFloorFaults::Impose(const QString& condition, const QString& moment, const QString& station,
                                   FullDisk& disk) {
  if (condition == "disk full") return disk.Fill() ? QString() : "the disk could not be filled";
  if (condition == "lock") {
    const bool held = Exec("holder", "BEGIN") && Exec("holder", "LOCK TABLE yelkisp_results IN ACCESS EXCLUSIVE MODE");
    return held ? QString() : "no lock";
  }
  if (condition == "revoked")
    return Exec("pg", "REVOKE INSERT ON yelkisp_results FROM yelk_station") ? QString() : "no revoke";
  if (!Exec("pg", "ALTER ROLE yelk_station SET default_transaction_read_only = on")) return "no read-only role";
  if (moment == "spool") return {};
  // A session takes the setting when it starts: the station's (the one that
  // stored round 1's row, its station's name among the values) is ended, and
  // the station opens a new one before its next round.
  const QVariantList ended = FirstRow("pg", "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                                            "pid <> pg_backend_pid() AND query LIKE ?", {"%'" + station + "'%"});
  return ended.value(0).toInt() == 1 ? QString() : "the station's session was not ended";
}

void TestCliFloorFaults::Lift(const QString& condition, FullDisk& disk) {
  if (condition == "disk full") disk.Free();
  if (condition == "lock") Exec("holder", "ROLLBACK");
  if (condition == "revoked") Exec("pg", "GRANT INSERT ON yelkisp_results TO yelk_station");
  if (condition == "read-only") Exec("pg", "ALTER ROLE yelk_station RESET default_transaction_read_only");
}

void TestCliFloorFaults::passingErrorsWaitInTheSpool_data() {
  QTest::addColumn<QString>("condition");
  QTest::addColumn<QString>("moment");  // "round": between two rounds of a station; "spool": before a run
  QTest::addColumn<QString>("reason");  // what the message says, a pattern
  QTest::newRow("server's disk full (53100), while a station runs") << "disk full" << "round" << "No space left";
  QTest::newRow("server's disk full (53100), delivering the spool") << "disk full" << "spool" << "No space left";
  QTest::newRow("read-only server (25006), while a station runs") << "read-only" << "round" << "read-only transaction";
  QTest::newRow("read-only server (25006), delivering the spool") << "read-only" << "spool" << "read-only transaction";
  // The server's lock time-out, or the station's own deadline when the row's
  // second try would end after it.
  QTest::newRow("lock time-out (55P03), while a station runs") << "lock" << "round" << "lock timeout|no answer in time";
  QTest::newRow("lock time-out (55P03), delivering the spool") << "lock" << "spool" << "lock timeout|no answer in time";
  QTest::newRow("rights revoked (42501): a refusal, set aside") << "revoked" << "spool" << "permission denied";
}

// An error that passes is a database away for now: the rows wait in the
// spool (never in the rejected file) and go in at the next run once it has
// passed. A refusal (rights revoked) sets the row aside instead, and the
// next run once the rights are back delivers it from there.
void TestCliFloorFaults::passingErrorsWaitInTheSpool() {
  QFETCH(QString, condition);
  QFETCH(QString, moment);
  QFETCH(QString, reason);
  FullDisk disk;
  QString target = uri_, connection = "pg";
  if (condition == "disk full") {
    const QString why = disk.Prepare(ClusterState("dir"));
    if (!why.isEmpty()) QSKIP(qPrintable(why));
    target = disk.Target(uri_);
    connection = "full";
  }
  Sims sims = StartSims(3);
  const SpoolFiles files = FindSpool(target, *sims[0]);
  QVERIFY(!files.spool.isEmpty());
  const QString station = "passing-" + QString::number(QDateTime::currentMSecsSinceEpoch());
  Undo lift{[&] { Lift(condition, disk); }};
  yelk::test::CliInput input;
  input.environment = Environment();
  QByteArray err;
  int exitCode = -1;
  if (moment == "spool") {
    QVERIFY(WriteFile(files.spool, RowLine(station) + "\n"));
    const QString why = Impose(condition, moment, station, disk);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const yelk::test::CliRun run = cli_.Run(QStringList{"erase", "--chip", "3", "--db", target} + PortArgs(sims, 1, 1),
                                            input);
    err = run.err;
    exitCode = run.exitCode;
  } else {
    auto run = Start(QStringList{"erase", "--chip", "3", "--repeat", "--db", target, "--station", station} +
                     PortArgs(sims, 1, 1));
    QTRY_VERIFY_WITH_TIMEOUT((err += run->readAllStandardError()).contains("round 1 done"), 30000);
    const QString why = Impose(condition, moment, station, disk);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    run->write("\n");  // a round whose row is not stored ends the station
    const bool finished = run->waitForFinished(RunMs);
    err += run->readAllStandardError();
    QVERIFY2(finished, err);
    exitCode = run->exitCode();
  }
  lift.Now();
  QCOMPARE(exitCode, 3);
  QVERIFY2(QRegularExpression(reason).match(QString::fromUtf8(err)).hasMatch(), err);
  const QList<QJsonObject> spooled = JsonLines(ReadFile(files.spool));
  const QList<QJsonObject> setAside = JsonLines(ReadFile(files.rejected));
  QString id;
  if (condition == "revoked") {
    QVERIFY2(err.contains("set aside in " + files.rejected.toUtf8()), err);
    QCOMPARE(spooled.size(), 0);
    QCOMPARE(setAside.size(), 1);
    id = setAside[0]["id"].toString();
    QVERIFY2(setAside[0]["reason"].toString().contains(reason), qPrintable(setAside[0]["reason"].toString()));
  } else {
    QVERIFY2(!err.contains("set aside"), err);
    QVERIFY(!QFile::exists(files.rejected));
    QCOMPARE(spooled.size(), 1);
    id = spooled[0]["id"].toString();
    QCOMPARE(moment == "spool" ? id : spooled[0]["station"].toString(), station);
  }
  // Passed: the next run delivers the row, once.
  const yelk::test::CliRun next =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", target} + PortArgs(sims, 2, 1), input);
  QCOMPARE(next.exitCode, 0);
  QVERIFY2(next.err.contains("delivered to the database: 1 ("), next.err);
  QCOMPARE(FirstRow(connection, "SELECT COUNT(*) FROM yelkisp_results WHERE id = ?", {id}).value(0).toInt(), 1);
  QCOMPARE(JsonLines(ReadFile(files.spool)).size(), 0);
  QVERIFY(!QFile::exists(files.rejected));
  const QList<unsigned> frames = FramesSeen(sims);
  if (moment == "spool") QCOMPARE(frames[1], 0u);  // the refused run sent no byte
  QVERIFY(frames[2] > 0);
}

// A row refused while a station runs (its rights revoked between two
// rounds) is set aside with the database's reason. Every later run tries it
// again: refused for another reason (a constraint), it stays with the newer
// one and the run goes on; taken, it leaves the file.
void TestCliFloorFaults::setAsideRowsTriedAgainAtEveryRun() {
  Sims sims = StartSims(4);
  const SpoolFiles files = FindSpool(uri_, *sims[0]);
  QVERIFY(!files.spool.isEmpty());
  const QString station = "aside-" + QString::number(QDateTime::currentMSecsSinceEpoch());
  Undo grant{[&] { Exec("pg", "GRANT INSERT ON yelkisp_results TO yelk_station"); }};
  auto run = Start(QStringList{"erase", "--chip", "3", "--repeat", "--db", uri_, "--station", station} +
                   PortArgs(sims, 1, 1));
  QByteArray err;
  QTRY_VERIFY_WITH_TIMEOUT((err += run->readAllStandardError()).contains("round 1 done"), 30000);
  QVERIFY(Exec("pg", "REVOKE INSERT ON yelkisp_results FROM yelk_station"));
  run->write("\n");  // a round whose row is not stored ends the station
  QVERIFY(run->waitForFinished(RunMs));
  err += run->readAllStandardError();
  QCOMPARE(run->exitCode(), 3);
  QVERIFY2(err.contains("set aside in " + files.rejected.toUtf8()) && err.contains("permission denied"), err);
  QList<QJsonObject> setAside = JsonLines(ReadFile(files.rejected));
  QCOMPARE(setAside.size(), 1);
  const QString id = setAside[0]["id"].toString();
  QCOMPARE(setAside[0]["station"].toString(), station);
  QVERIFY2(setAside[0]["reason"].toString().contains("permission denied"),
           qPrintable(setAside[0]["reason"].toString()));

  // Rights given back, but a constraint refuses the row now.
  grant.Now();
  Undo drop{[&] { Exec("pg", "ALTER TABLE yelkisp_results DROP CONSTRAINT IF EXISTS aside_check"); }};
  QVERIFY(Exec("pg", "ALTER TABLE yelkisp_results ADD CONSTRAINT aside_check CHECK (station <> '" + station +
                         "') NOT VALID"));
  yelk::test::CliInput input;
  input.environment = Environment();
  const yelk::test::CliRun refused =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", uri_} + PortArgs(sims, 2, 1), input);
  QCOMPARE(refused.exitCode, 0);  // this run's own chip is recorded
  QVERIFY2(refused.err.contains("still refuses stay in " + files.rejected.toUtf8()) &&
               refused.err.contains("aside_check"),
           refused.err);
  setAside = JsonLines(ReadFile(files.rejected));
  QCOMPARE(setAside.size(), 1);
  QCOMPARE(setAside[0]["id"].toString(), id);
  QVERIFY2(setAside[0]["reason"].toString().contains("aside_check"), qPrintable(setAside[0]["reason"].toString()));

  // Taken: the row leaves the file, stored once with its own id.
  drop.Now();
  const yelk::test::CliRun taken =
      cli_.Run(QStringList{"erase", "--chip", "3", "--db", uri_} + PortArgs(sims, 3, 1), input);
  QCOMPARE(taken.exitCode, 0);
  QVERIFY2(taken.err.contains("set aside earlier delivered to the database: 1 (" + files.rejected.toUtf8()),
           taken.err);
  QVERIFY(!QFile::exists(files.rejected));
  QCOMPARE(Count("SELECT COUNT(*) FROM yelkisp_results WHERE id = ?", {id}), 1);
  QCOMPARE(Count("SELECT COUNT(*) FROM yelkisp_results WHERE station = ?", {station}), 2);
  const QList<unsigned> frames = FramesSeen(sims);
  QVERIFY(frames[2] > 0 && frames[3] > 0);
}

void TestCliFloorFaults::reportOnAFrozenServerEnds_data() {
  QTest::addColumn<QString>("when");
  QTest::newRow("frozen before it connects") << "start";
  QTest::newRow("frozen mid-query") << "mid-query";
  QTest::newRow("frozen mid-query, then Ctrl-C") << "ctrl-c";
}

// A report over 200,000 rows whose server freezes while it reads them (its
// query held by another session's lock, then the server stopped) ends with 3
// and says what it waited for, as one frozen before it connects does; Ctrl-C
// ends it at once, as it always did.
void TestCliFloorFaults::reportOnAFrozenServerEnds() {
  QFETCH(QString, when);
  yelk::test::CliInput input;
  input.environment = Environment();
  Sims sims = StartSims(1);  // a station's run makes the tables, should there be none
  QCOMPARE(cli_.Run(QStringList{"erase", "--chip", "3", "--db", uri_} + PortArgs(sims), input).exitCode, 0);
  const QString station = "report-" + QString::number(QDateTime::currentMSecsSinceEpoch());
  Undo remove{[&] { Exec("pg", "DELETE FROM yelkisp_results WHERE station = ?", {station}); }};
  QVERIFY(Exec("pg", "INSERT INTO yelkisp_results(id, time, station, port, chip, file, sum, crc, serial, steps, ok, "
                     "message, seconds) SELECT ? || g, now(), ?, 'COM1', 'W78E58B', 'app.hex', '0000', '0000', g, "
                     "'[\"erase\",\"program\"]', g % 50 <> 0, 'm', 1.5 FROM generate_series(1, 200000) g",
               {station + "-", station}));
  const QStringList report = {"report", "--db", uri_, "--station", station};
  const yelk::test::CliRun answered = cli_.Run(report, input);  // the same report, answered
  QCOMPARE(answered.exitCode, 0);
  QVERIFY2(answered.out.contains("196000    4000"), answered.out);

  Undo release;  // after the server runs again
  ServerFault server;
  std::unique_ptr<QProcess> run;
  if (when == "start") {
    QVERIFY(server.Do("freeze", "thaw"));
    run = Start(report);
  } else {
    release.undo = [&] { Exec("holder", "ROLLBACK"); };
    QVERIFY(Exec("holder", "BEGIN") && Exec("holder", "LOCK TABLE yelkisp_results IN ACCESS EXCLUSIVE MODE"));
    run = Start(report);
    QTRY_VERIFY_WITH_TIMEOUT(Count("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                                   "query LIKE '%FROM yelkisp_results%' AND pid <> pg_backend_pid()") == 1,
                             10000);
    QVERIFY(server.Do("freeze", "thaw"));
    // Frozen within the server's lock time-out: the query never comes back.
    QVERIFY2(run->state() == QProcess::Running, run->readAllStandardError());
  }
  if (when == "ctrl-c") ::kill(pid_t(run->processId()), SIGINT);
  QVERIFY(run->waitForFinished(RunMs));
  const QByteArray err = run->readAllStandardError();
  QVERIFY(server.Undo());
  if (when == "ctrl-c") {  // as ever: the report ends at once, killed by the signal
    QCOMPARE(run->exitStatus(), QProcess::CrashExit);
    QVERIFY2(!err.contains("no answer in time"), err);
    return;
  }
  QCOMPARE(run->exitStatus(), QProcess::NormalExit);
  QCOMPARE(run->exitCode(), 3);
  QCOMPARE(run->readAllStandardOutput(), QByteArray());
  QVERIFY2(!err.contains(password_.toUtf8()), err);
  QVERIFY2(err.contains("yelkisp-cli: the database cannot be used ("), err);
  if (when == "start") {
    QVERIFY2(err.contains("waiting for the database (connecting)"), err);
    QVERIFY2(err.contains("timeout expired") || err.contains("no answer in time: connecting"), err);
  } else {
    QVERIFY2(err.contains("waiting for the database (reading the results)"), err);
    QVERIFY2(err.contains("no answer in time: reading the results"), err);
  }
}

QTEST_GUILESS_MAIN(TestCliFloorFaults)
#include "tst_cli_floor_faults.moc"
