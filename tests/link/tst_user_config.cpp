// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The user configuration on real files: every shape of file in its place
// read without blocking, said once and left as it is; a COM port whose
// binding cannot be read opens nothing; a save is a new private regular file
// renamed into place; values out of range said and replaced by defaults.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <future>

#include "config_files.h"
#include "link/port_binding.h"
#include "link/port_naming.h"
#include "link/serial_comm.h"
#include "link/user_config.h"
#include "link/user_config_values.h"
#include "link/user_config_voice.h"

using namespace yelk;
using namespace yelk::test;
using Kind = UserConfigProblem::Kind;

Q_DECLARE_METATYPE(yelk::test::ConfigCase)
Q_DECLARE_METATYPE(yelk::UserConfigProblem::Kind)

namespace {

const QByteArray Settings = "[ports]\nCOM1=/dev/ttyUSB7\n[window]\ndataBlocksOnly=false\n";

// Every problem said while it lives, as the command line would hear them.
struct Heard {
  std::vector<UserConfigProblem> problems;
  UserConfigVoice voice{[this](const std::vector<UserConfigProblem>& said) {
    problems.insert(problems.end(), said.begin(), said.end());
  }};
};

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The reading, on a thread of its own: a reading that blocks (a FIFO opened
// for reading waits for a writer) is let go by opening the FIFO's other end,
// and counts as a failure.
std::unique_ptr<UserConfig> ReadWithoutBlocking(const QString& path, bool* blocked) {
  auto reading = std::async(std::launch::async, [] { return ReadUserConfig(); });
  *blocked = reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
  if (*blocked) {
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  return reading.get();
}

}  // namespace

class TestUserConfig : public QObject {
  Q_OBJECT
 private slots:
  void fileInItsPlace_data();
  void fileInItsPlace();
  void saidOnceUntilMended();
  void saveIsANewPrivateFile();
  void firstSaveMakesPrivateDirectories();
  void valuesOutOfRange_data();
  void valuesOutOfRange();
  void bindingThatIsNoDevice();
};

void TestUserConfig::fileInItsPlace_data() {
  QTest::addColumn<ConfigCase>("kind");
  QTest::addColumn<bool>("known");
  QTest::addColumn<Kind>("said");  // BadValue: nothing is said
  QTest::newRow("garbage") << ConfigCase::Garbage << false << Kind::BadLine;
  QTest::newRow("not text") << ConfigCase::NotText << false << Kind::NotText;
  QTest::newRow("directory") << ConfigCase::Directory << false << Kind::NotRegular;
  QTest::newRow("FIFO") << ConfigCase::Fifo << false << Kind::NotRegular;
  QTest::newRow("link to a regular file") << ConfigCase::LinkToRegular << true << Kind::BadValue;
  QTest::newRow("link to a device") << ConfigCase::LinkToDevice << false << Kind::NotRegular;
  QTest::newRow("link that leads nowhere") << ConfigCase::DanglingLink << false << Kind::Unreadable;
  QTest::newRow("unreadable") << ConfigCase::Unreadable << false << Kind::Unreadable;
}

// A file that cannot be read says so once and is never touched: its binding
// is not known (COM1 opens nothing), and a save is refused. A link to a
// regular file is read through, and saved through: the link stays.
void TestUserConfig::fileInItsPlace() {
  QFETCH(ConfigCase, kind);
  QFETCH(bool, known);
  QFETCH(Kind, said);
  ConfigHome home;
  QVERIFY(home.IsValid());
  if (const QString why = home.Make(kind, Settings); !why.isEmpty()) QSKIP(qPrintable(why));
  const QString before = home.Picture();
  Heard heard;
  {
    const AsAnotherUser other(kind == ConfigCase::Unreadable);  // root would read any file
    if (kind == ConfigCase::Unreadable) QVERIFY(other.Active() || ::geteuid() != 0);
    bool blocked = false;
    const std::unique_ptr<UserConfig> config = ReadWithoutBlocking(home.FilePath(), &blocked);
    QVERIFY2(!blocked, "the reading waited on the file");
    QCOMPARE(config->Known(), known);
    QCOMPARE(ReadBinding(1), known ? std::optional<QString>("/dev/ttyUSB7") : std::nullopt);
    QCOMPARE(SourceOfPort(1), known ? PortSource::Binding : PortSource::Unknown);
    SerialComm port;
    port.SetPortNum(1);
    try {
      port.Open();
      QFAIL("COM1 opened");
    } catch (const PortOpenError& error) {
      QCOMPARE(error.kind(), known ? PortOpenError::Kind::Absent : PortOpenError::Kind::BindingUnknown);
    }
    QCOMPARE(BindPort(2, "/dev/ttyUSB8"), known);
  }
  if (known) {
    QVERIFY(heard.problems.empty());
    QVERIFY(QFileInfo(home.FilePath()).isSymLink());
    const QString target = QFileInfo(home.FilePath()).symLinkTarget();
    QCOMPARE(QSettings(target, QSettings::IniFormat).value("ports/COM2").toString(), QStringLiteral("/dev/ttyUSB8"));
    QCOMPARE(QSettings(target, QSettings::IniFormat).value("ports/COM1").toString(), QStringLiteral("/dev/ttyUSB7"));
    QCOMPARE(ModeOf(target), mode_t(0600));
    return;
  }
  QCOMPARE(home.Picture(), before);
  QCOMPARE(heard.problems.size(), std::size_t(1));  // many readings, one word
  QCOMPARE(heard.problems[0].kind, said);
  QCOMPARE(heard.problems[0].path, home.FilePath());
  if (kind == ConfigCase::Garbage) QCOMPARE(heard.problems[0].line, 5);
  if (kind == ConfigCase::Directory) QCOMPARE(heard.problems[0].type, FileType::Directory);
  if (kind == ConfigCase::Fifo) QCOMPARE(heard.problems[0].type, FileType::Fifo);
  if (kind == ConfigCase::LinkToDevice) QCOMPARE(heard.problems[0].type, FileType::CharDevice);
  if (kind == ConfigCase::Unreadable) QCOMPARE(heard.problems[0].error, EACCES);
  if (kind == ConfigCase::DanglingLink) QCOMPARE(heard.problems[0].error, ENOENT);
}

// A problem is said when it is met, and again only once the file read well
// in between.
void TestUserConfig::saidOnceUntilMended() {
  ConfigHome home;
  QVERIFY(home.Make(ConfigCase::Garbage, Settings).isEmpty());
  Heard heard;
  for (int i = 0; i < 3; ++i) QVERIFY(!ReadUserConfig()->Known());
  QCOMPARE(heard.problems.size(), std::size_t(1));
  QFile::remove(home.FilePath());
  QVERIFY(ReadUserConfig()->Known());
  QVERIFY(home.Make(ConfigCase::Garbage, Settings).isEmpty());
  QVERIFY(!ReadUserConfig()->Known());
  QCOMPARE(heard.problems.size(), std::size_t(2));
}

// The save keeps every other key, and the file is a new one (not the old one
// written over) that only its user may read.
void TestUserConfig::saveIsANewPrivateFile() {
  ConfigHome home;
  QVERIFY(home.Make(ConfigCase::AbsurdValues, Settings, "[station]\ndb=postgresql://st@db/floor\n").isEmpty());
  QVERIFY(::chmod(QFile::encodeName(home.FilePath()).constData(), 0644) == 0);
  const ino_t before = InodeOf(home.FilePath());
  Heard heard;
  QVERIFY(BindPort(2, "/dev/ttyUSB8"));
  QVERIFY(heard.problems.empty());
  QCOMPARE(ModeOf(home.FilePath()), mode_t(0600));
  QVERIFY(InodeOf(home.FilePath()) != before);
  QSettings saved(home.FilePath(), QSettings::IniFormat);
  QCOMPARE(saved.value("ports/COM1").toString(), QStringLiteral("/dev/ttyUSB7"));
  QCOMPARE(saved.value("ports/COM2").toString(), QStringLiteral("/dev/ttyUSB8"));
  QCOMPARE(saved.value("station/db").toString(), QStringLiteral("postgresql://st@db/floor"));
  QCOMPARE(QDir(QFileInfo(home.FilePath()).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{"yelkisp.conf"});  // no temporary or lock file left
}

void TestUserConfig::firstSaveMakesPrivateDirectories() {
  ConfigHome home;
  QVERIFY(QDir(QFileInfo(home.FilePath()).path()).removeRecursively());
  QVERIFY(BindPort(3, "/dev/ttyUSB9"));
  QCOMPARE(ModeOf(QFileInfo(home.FilePath()).path()), mode_t(0700));
  QCOMPARE(ModeOf(home.FilePath()), mode_t(0600));
  QCOMPARE(BoundDevice(3), QStringLiteral("/dev/ttyUSB9"));
}

void TestUserConfig::valuesOutOfRange_data() {
  QTest::addColumn<QByteArray>("line");    // in [station]
  QTest::addColumn<QString>("reader");     // which reader reads "v"
  QTest::addColumn<QString>("value");      // what it gives
  QTest::addColumn<QString>("fallback");   // the default said; empty: nothing said
  QTest::newRow("chip in range") << QByteArray("v=3") << "number" << "3" << "";
  QTest::newRow("chip=99") << QByteArray("v=99") << "number" << "1" << "1";
  QTest::newRow("chip=0") << QByteArray("v=0") << "number" << "1" << "1";
  QTest::newRow("chip a word") << QByteArray("v=W78E58B") << "number" << "1" << "1";
  QTest::newRow("chip a list") << QByteArray("v=1, 2") << "number" << "1" << "1";
  QTest::newRow("count") << QByteArray("v=41") << "count" << "41" << "";
  QTest::newRow("serialStart=-5") << QByteArray("v=-5") << "count" << "1" << "1";
  QTest::newRow("count of 20 digits") << QByteArray("v=12345678901234567890") << "count" << "1" << "1";
  QTest::newRow("count in hex") << QByteArray("v=0x10") << "count" << "1" << "1";
  QTest::newRow("flag true") << QByteArray("v=true") << "flag" << "true" << "";
  QTest::newRow("flag 0") << QByteArray("v=0") << "flag" << "false" << "";
  QTest::newRow("flag maybe") << QByteArray("v=maybe") << "flag" << "true" << "true";
  QTest::newRow("choice") << QByteArray("v=file") << "choice" << "file" << "";
  QTest::newRow("choice elsewhere") << QByteArray("v=elsewhere") << "choice" << "start" << "start";
  QTest::newRow("absent") << QByteArray("other=1") << "number" << "1" << "";
}

void TestUserConfig::valuesOutOfRange() {
  QFETCH(QByteArray, line);
  QFETCH(QString, reader);
  QFETCH(QString, value);
  QFETCH(QString, fallback);
  ConfigHome home;
  QVERIFY(home.Make(ConfigCase::AbsurdValues, "[station]\n", line + "\n").isEmpty());
  Heard heard;
  const auto config = ReadUserConfig();
  QVERIFY(config->Known());
  QSettings& settings = config->Settings();
  settings.beginGroup("station");
  QString got;
  if (reader == "number") got = QString::number(ConfigNumber(settings, "v", 1, 1, 6));
  if (reader == "count") got = QString::number(ConfigCount(settings, "v", 1));
  if (reader == "flag") got = ConfigFlag(settings, "v", true) ? "true" : "false";
  if (reader == "choice") got = ConfigChoice(settings, "v", "start", {"start", "file", "database"});
  QCOMPARE(got, value);
  QCOMPARE(heard.problems.size(), std::size_t(fallback.isEmpty() ? 0 : 1));
  if (fallback.isEmpty()) return;
  QCOMPARE(heard.problems[0].kind, Kind::BadValue);
  QCOMPARE(heard.problems[0].key, QStringLiteral("station/v"));
  QCOMPARE(heard.problems[0].value, QString::fromUtf8(line.mid(2)));
  QCOMPARE(heard.problems[0].fallback, fallback);
}

// A binding that names no single device leaves the port without one, rather
// than with its default.
void TestUserConfig::bindingThatIsNoDevice() {
  ConfigHome home;
  QVERIFY(home.Make(ConfigCase::AbsurdValues, "[ports]\n", "COM1=/dev/ttyUSB1, /dev/ttyUSB2\nCOM2=/dev/ttyUSB3\n").isEmpty());
  Heard heard;
  QCOMPARE(ReadBinding(1), std::nullopt);
  QCOMPARE(DeviceForPort(1), QString());
  QCOMPARE(DeviceForPort(2), QStringLiteral("/dev/ttyUSB3"));
  QCOMPARE(heard.problems.size(), std::size_t(1));
  QCOMPARE(heard.problems[0].kind, Kind::BadBinding);
  QCOMPARE(heard.problems[0].value, QStringLiteral("/dev/ttyUSB1, /dev/ttyUSB2"));
}

QTEST_GUILESS_MAIN(TestUserConfig)
#include "tst_user_config.moc"
