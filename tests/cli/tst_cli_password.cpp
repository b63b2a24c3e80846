// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The password of a --db target never shows, whatever its spelling: the
// redaction on its own over a table of spellings and messages, then
// yelkisp-cli's stdout and stderr against the throw-away PostgreSQL cluster.
#include <QTest>

#include "cli_scratch.h"
#include "floor_fixture.h"
#include "production/database/target_redaction.h"

using namespace yelk::test;

// Runs two table-driven checks, one calling Redacted directly and one running the whole command
// line program. Qt Test calls initTestCase first, then each _data function to build the rows for
// the test of the same name. The second check depends on initTestCase having read the cluster's
// socket and password, because its rows carry only placeholders that neverPrinted fills in. All
// rows share one scratch directory object.
class TestCliPassword : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void redaction_data();
  void redaction();
  void neverPrinted_data();
  void neverPrinted();

 private:
  CliScratch cli_{YELKISP_CLI_PATH};
  QString socket_, password_;
};

// Qt Test runs no test function when this one fails, so an unusable scratch directory ends the run
// here.
void TestCliPassword::initTestCase() {
  QVERIFY(cli_.IsValid());
  socket_ = ClusterState("socket");
  password_ = ClusterState("password");
}

void TestCliPassword::redaction_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("password");  // the one the target gave, when known
  QTest::addColumn<QString>("shown");
  // The slash and the @ both have a meaning in a URI, so cutting at the first of either would
  // leave part of the password behind.
  const QString pw = "s3cr/t@x";
  QTest::newRow("URI") << "postgresql://st:s3cr@db/floor" << "" << "postgresql://st@db/floor";
  QTest::newRow("scheme in capitals") << "POSTGRESQL://st:s3cr@db/floor" << "" << "POSTGRESQL://st@db/floor";
  QTest::newRow("postgres://, port kept") << "postgres://st:s3cr@db:5433/f" << "" << "postgres://st@db:5433/f";
  QTest::newRow("one slash") << "postgresql:/st:s3cr@db/floor" << "" << "postgresql:/st@db/floor";
  QTest::newRow("no slash") << "postgresql:st:s3cr@db/floor" << "" << "postgresql:st@db/floor";
  QTest::newRow("another scheme") << "mysql://u:s3cr@h/db" << "" << "mysql://u@h/db";
  // The password ends at the last @ before the host: st:s3cr/t@x@db has to become st@db, not
  // st@x@db.
  QTest::newRow("password with / and @ typed raw")
      << "postgresql://st:" + pw + "@db/floor?sslmode=require" << "" << "postgresql://st@db/floor?sslmode=require";
  // The text holds the encoded spelling while the password column holds the decoded one.
  QTest::newRow("percent-encoded password") << "postgresql://st:s3cr%2Ft%40x@db/f" << pw << "postgresql://st@db/f";
  // A query item goes together with one separator, so that the items around it stay joined by a
  // single &. When it is the only item the ? goes too, and when it is first the ? stays.
  QTest::newRow("query password=") << "postgresql:///f?user=st&password=s3cr&host=/run" << ""
                                   << "postgresql:///f?user=st&host=/run";
  QTest::newRow("query Password=, the only item") << "postgresql:///f?Password=s3cr" << "" << "postgresql:///f";
  QTest::newRow("query PASSWORD= first") << "postgresql:///f?PASSWORD=s3cr&sslmode=require" << ""
                                         << "postgresql:///f?sslmode=require";
  // %70 is the letter p, so the key has to be decoded before it is compared.
  QTest::newRow("query key percent-encoded") << "postgresql:///f?%70assword=s3cr&host=h" << ""
                                             << "postgresql:///f?host=h";
  QTest::newRow("user and port, no password") << "postgresql://st@db:5432/f" << "" << "postgresql://st@db:5432/f";
  QTest::newRow("conninfo") << "host=db password=s3cr dbname=f" << "" << "host=db password=*** dbname=f";
  // The value holds a space and an escaped quote. Stopping at either would leave the tail of the
  // password in view.
  QTest::newRow("conninfo, any case, quoted") << "host=db PassWord = 'a b\\'c' dbname=f" << ""
                                              << "host=db PassWord = *** dbname=f";
  QTest::newRow("message quoting the conninfo") << "missing \"=\" after \"x\" (host='h' password='s3cr' port=1)"
                                                << "" << "missing \"=\" after \"x\" (host='h' password=*** port=1)";
  QTest::newRow("message quoting a URI") << "(postgresql://st:s3cr@db/f: timeout)" << ""
                                         << "(postgresql://st@db/f: timeout)";
  // Nothing in this message marks the word as a password; it can be found only by comparing with
  // the one passed in.
  QTest::newRow("message quoting the password") << "role \"s3cr/t@x\" does not exist" << pw
                                                << "role \"***\" does not exist";
  QTest::newRow("message quoting it percent-encoded") << "bad value s3cr%2Ft%40x" << pw << "bad value ***";
  // A colon in a plain path does not make what follows it a password.
  QTest::newRow("a SQLite path") << "/var/lib/line/floor:1.sqlite" << "" << "/var/lib/line/floor:1.sqlite";
  QTest::newRow("a message without secrets") << "FATAL:  password authentication failed for user \"st\"" << ""
                                             << "FATAL:  password authentication failed for user \"st\"";
}

void TestCliPassword::redaction() {
  QFETCH(QString, text);
  QFETCH(QString, password);
  QFETCH(QString, shown);
  QCOMPARE(QString::fromStdString(yelk::production::Redacted(text.toStdString(), password)), shown);
}

void TestCliPassword::neverPrinted_data() {
  QTest::addColumn<QStringList>("args");  // SOCKET and PW stand for the cluster's
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("errPart");
  using L = QStringList;
  const QString chip = "program";
  QTest::newRow("scheme in capitals reaches the database")
      << L{chip, "--db", "POSTGRESQL://yelk_station:PW@/yelk_floor?host=SOCKET", "--trace"} << 0 << "";
  QTest::newRow("postgres:// with a parameter added")
      << L{chip, "--db", "postgres://yelk_station:PW@/yelk_floor?host=SOCKET&sslmode=disable"} << 0 << "";
  QTest::newRow("Password= in the query is the password")
      << L{chip, "--db", "postgresql:///yelk_floor?host=SOCKET&user=yelk_station&Password=PW"} << 0 << "";
  QTest::newRow("report, scheme in mixed case")
      << L{"report", "--db", "PostgreSQL://yelk_station:PW@/yelk_floor?host=SOCKET"} << 0 << "";
  // The server turns this password down, which shows that the rows ending with 0 did deliver the
  // right one. Its encoded and decoded spellings are both among the secrets neverPrinted looks
  // for.
  QTest::newRow("a wrong password, percent-encoded")
      << L{chip, "--db", "PostgreSQL://yelk_station:wrong%2Fsecret@/yelk_floor?host=SOCKET"} << 3
      << "password authentication failed";
  QTest::newRow("PASSWORD= and a refused parameter")
      << L{chip, "--db", "postgresql:///yelk_floor?host=SOCKET&user=yelk_station&PASSWORD=PW&sslmode=bogus"} << 3
      << "invalid sslmode value";
  QTest::newRow("one slash is no file's path")
      << L{chip, "--db", "postgresql:/yelk_station:PW@/yelk_floor?host=SOCKET"} << 2 << "--db takes postgresql://";
  // The refusal quotes the target, so the masked value has to appear in the message.
  QTest::newRow("key=value pairs are no file's path")
      << L{chip, "--db", "host=SOCKET dbname=yelk_floor user=yelk_station password=PW"} << 2 << "password=***";
  QTest::newRow("report on a malformed URI")
      << L{"report", "--db", "POSTGRESQL:yelk_station:PW@/yelk_floor"} << 2 << "--db takes postgresql://";
}

// Nothing on stdout or stderr holds the password, raw or percent-encoded; a
// refused target sends no byte to the chip.
void TestCliPassword::neverPrinted() {
  QFETCH(QStringList, args);
  QFETCH(int, exitCode);
  QFETCH(QString, errPart);
  // The match is case-sensitive and works inside each argument, so Password=PW changes only after
  // the equals sign.
  args.replaceInStrings("SOCKET", socket_).replaceInStrings("PW", password_);
  // Stays empty for the report rows, which need no chip; declared out here so the simulator
  // outlives the run and can be asked for its frames.
  Sims sims;
  if (args[0] == "program") {
    sims = StartSims(1);
    args << cli_.Write("p.bin", QByteArray(0x80, '\x42')) << "--chip" << "3" << PortArgs(sims);
  }
  CliInput input;
  // Points the per-user state directory into the scratch area, away from the home directory of
  // whoever runs the test.
  input.environment.insert("XDG_STATE_HOME", cli_.Path("state"));
  const CliRun run = cli_.Run(args, input);
  QVERIFY2(run.exitCode == exitCode, run.err);
  QVERIFY2(QString::fromUtf8(run.err).contains(errPart), run.err);
  // Every row is checked for all three spellings, whichever password it used.
  for (const QByteArray& secret : {password_.toUtf8(), QByteArray("wrong/secret"), QByteArray("wrong%2Fsecret")}) {
    QVERIFY2(!run.out.contains(secret), run.out);
    QVERIFY2(!run.err.contains(secret), run.err);
  }
  // One simulator gives a list of one count, which has to be 0. Rows that succeed are left out
  // because programming does send frames.
  if (exitCode != 0 && !sims.empty()) QCOMPARE(FramesSeen(sims), QList<unsigned>{0u});
}

QTEST_GUILESS_MAIN(TestCliPassword)
#include "tst_cli_password.moc"
