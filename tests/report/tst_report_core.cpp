// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The report's core on its own: the log's times and the zone's hours and
// days, the runs of serial numbers, a log line read back, a log read as a
// stream a buffer at a time, and the tally that both sources feed.
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sys/stat.h>
#include <utility>

#include "common/phrase.h"
#include "production/production_errors.h"
#include "report/log_line.h"
#include "report/log_reader.h"
#include "report/report_tables.h"
#include "report/result_tally.h"
#include "report/shift_buckets.h"

using namespace yelk::report;

// Makes std::string usable as a test-data column, which logLines and stopsAndUnverifiedApart fetch
// by that type. The macro has to stand at global scope, ahead of the anonymous namespace, or the
// specialization it makes would land in the wrong namespace.
Q_DECLARE_METATYPE(std::string)

namespace {

// Changes the zone of the whole process: setenv replaces any TZ already set, and tzset makes the C
// library read it again. In such a POSIX zone text the sign is the reverse of the usual one, so
// XST-3 lies three hours east of UTC and XST+5:30 five and a half hours west.
void SetZone(const char* zone) {
  setenv("TZ", zone, 1);
  tzset();
}

// Hours and minutes as milliseconds, used both as a time of day added to a midnight and as a
// length taken from one. The arguments are widened to Millis before they are multiplied: At(15, 2)
// is 54120000. Seconds have no parameter, so callers add them, as 11384 for 11.384 s.
constexpr Millis At(int hours, int minutes = 0) { return Millis(hours) * HourMillis + Millis(minutes) * 60000; }
// 2026-05-04T00:00:00Z
constexpr Millis May4 = Millis(20577) * DayMillis;

// A whole log line of a passed program run. The extra text goes in after the last field, so it
// must begin with a comma, and a key in it that the line already has comes a second time. Tests
// use that to override a value: with "ok":false appended, the reader is expected to take the later
// one.
std::string Line(const std::string& time, const std::string& rest = {}) {
  return R"({"time":")" + time + R"(","port":"COM1","chip":"W78E58B","file":"app.hex","sum":"0000","crc":"0000",)"
         R"("serial":7,"steps":["erase","program","verify"],"ok":true,"message":"ok","seconds":1.5)" + rest + "}";
}

// The steps include a verify, so a passed one counts as verified; NotVerified makes the other
// sort. A failed one needs its message passed in, since the default stays "ok" whatever the flag
// says, and failures are grouped by message.
ResultRecord Program(Millis time, bool ok, std::optional<std::uint64_t> serial, const std::string& station = "s",
                     const std::string& message = "ok") {
  return {time, station, "W78E58B", std::string("app.hex"), serial, {"erase", "program", "verify"}, ok, message};
}

// A program run without a verify (--no-verify): unverified when it passed.
ResultRecord NotVerified(Millis time, bool ok, std::uint64_t serial, const std::string& station = "s",
                         const std::string& file = "app.hex") {
  // The message follows the flag here, so a failed one falls under "bad" together with the
  // failures that callers of Program name that way.
  return {time, station, "W78E58B", file, serial, {"erase", "program"}, ok, ok ? "ok" : "bad"};
}

}  // namespace

// The slots share no members, only process-wide settings: the time zone, which cleanup puts back,
// and the text language, which the one test that changes it puts back itself. A slot ending in
// _data fills the rows for the slot of the same name, which then runs once a row.
class TestReportCore : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this after each test function and after each data row, also after a failed one,
  // so a zone set by one row does not reach the next. Nothing sets a zone before the first row,
  // which runs in the one the environment gives.
  void cleanup() { SetZone("UTC0"); }
  void utcTimes_data();
  void utcTimes();
  void zoneTextsAndDays_data();
  void zoneTextsAndDays();
  void offsetsAcrossASummerTimeChange();
  void serialRuns_data();
  void serialRuns();
  void logLines_data();
  void logLines();
  void logLineKeepsEveryByteOfItsTexts();
  void logReadAcrossBufferEdges();
  void logReadOnlyWholeLinesAndOnFrom();
  void unreadableLogIsAFileError();
  void tallyKindsHoursAndFailures();
  void stopsAndUnverifiedApart_data();
  void stopsAndUnverifiedApart();
  void tableCells();
  void unverifiedApartInEveryTable();
  void copiedTallyCountsOnItsOwn();
};

void TestReportCore::utcTimes_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<qint64>("millis");  // -1: refused
  QTest::newRow("as the log writes it") << "2026-05-04T15:02:11.384Z" << qint64(May4 + At(15, 2) + 11384);
  QTest::newRow("no fraction") << "2026-05-04T00:00:00Z" << qint64(May4);
  // The fraction counts by decimal place and not as a number of milliseconds: .5 is 500 ms, not 5.
  QTest::newRow("one digit of fraction") << "2026-05-04T00:00:00.5Z" << qint64(May4 + 500);
  // More digits than milliseconds can hold are accepted, and those after the third do not show in
  // the result.
  QTest::newRow("nine digits of fraction") << "2026-05-04T00:00:00.123456789Z" << qint64(May4 + 123);
  // 19782 is the number of days from 1970-01-01 to 2024-02-29.
  QTest::newRow("a leap day") << "2024-02-29T12:00:00.000Z" << qint64(19782 * DayMillis + At(12));
  QTest::newRow("the epoch") << "1970-01-01T00:00:00.000Z" << qint64(0);
  // The shape is right but the day does not exist; it has to be refused and not carried over to 1
  // March.
  QTest::newRow("no leap day in 2023") << "2023-02-29T12:00:00.000Z" << qint64(-1);
  QTest::newRow("hour 24") << "2026-05-04T24:00:00.000Z" << qint64(-1);
  QTest::newRow("an offset instead of Z") << "2026-05-04T15:02:11.384+02:00" << qint64(-1);
  QTest::newRow("no zone") << "2026-05-04T15:02:11.384" << qint64(-1);
  // The time must take up the whole text: a valid time with something after it is refused as well.
  QTest::newRow("a space after") << "2026-05-04T15:02:11.384Z " << qint64(-1);
  QTest::newRow("a dot without digits") << "2026-05-04T15:02:11.Z" << qint64(-1);
  QTest::newRow("a date alone") << "2026-05-04" << qint64(-1);
  QTest::newRow("empty") << "" << qint64(-1);
}

void TestReportCore::utcTimes() {
  QFETCH(QString, text);
  QFETCH(qint64, millis);
  const auto parsed = ParseUtcTime(text.toStdString());
  // A refused text becomes -1 so that one column can hold both outcomes. No accepted row expects
  // -1, and the epoch, a valid 0, stays distinct from a refusal.
  QCOMPARE(parsed ? qint64(*parsed) : qint64(-1), millis);
}

void TestReportCore::zoneTextsAndDays_data() {
  QTest::addColumn<QString>("zone");
  QTest::addColumn<bool>("utc");
  QTest::addColumn<QString>("shown");    // of 2026-05-03T22:30:00.250Z
  QTest::addColumn<qint64>("dayStart");  // of 2026-05-04
  // Local midnight of 4 May comes three hours before the UTC one, at 21:00Z on 3 May, hence May4 -
  // At(3). The instant shown, 22:30Z, is by then already on the next local day.
  QTest::newRow("three hours east") << "XST-3" << false << "2026-05-04T01:30:00.250+03:00" << qint64(May4 - At(3));
  // With utc set the clock must take no notice of TZ, which still says three hours east.
  QTest::newRow("the same in UTC") << "XST-3" << true << "2026-05-03T22:30:00.250Z" << qint64(May4);
  // An offset that is not a whole hour, on the other side of UTC: 22:30Z less 5:30 is 17:00, and
  // local midnight comes at 05:30Z.
  QTest::newRow("five and a half west")
      << "XST+5:30" << false << "2026-05-03T17:00:00.250-05:30" << qint64(May4 + At(5, 30));
  // The rule starts summer time on the last Sunday of March and ends it on the last Sunday of
  // October at 03:00. Early May lies between, so the offset is two hours and not the one hour of
  // CET-1.
  QTest::newRow("summer time in Warsaw")
      << "CET-1CEST,M3.5.0,M10.5.0/3" << false << "2026-05-04T00:30:00.250+02:00" << qint64(May4 - At(2));
}

void TestReportCore::zoneTextsAndDays() {
  QFETCH(QString, zone);
  QFETCH(bool, utc);
  QFETCH(QString, shown);
  QFETCH(qint64, dayStart);
  // The zone is set before the clock is made, so the clock cannot hold an offset from the zone
  // before.
  SetZone(qPrintable(zone));
  const ReportClock clock(utc);
  // An hour and a half before midnight UTC, plus 250 ms, is the 22:30:00.250Z of 3 May that the
  // table's texts are for.
  QCOMPARE(QString::fromStdString(clock.Text(May4 - At(1, 30) + 250)), shown);
  QCOMPARE(qint64(clock.DayStart("2026-05-04").value_or(-1)), dayStart);
  // A month that does not exist and a date with text after it give no value, not a day near by.
  QVERIFY(!clock.DayStart("2026-13-01"));
  QVERIFY(!clock.DayStart("2026-05-04T00"));
}

// The clock keeps the last offset for a quarter hour: times read in order
// over the change of 29 March 2026 (02:00 CET becomes 03:00 CEST) still get
// each its own.
void TestReportCore::offsetsAcrossASummerTimeChange() {
  SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
  const ReportClock clock(false);
  const Millis change = ParseUtcTime("2026-03-29T01:00:00.000Z").value();
  QCOMPARE(QString::fromStdString(clock.Text(change - 1)), "2026-03-29T01:59:59.999+01:00");
  QCOMPARE(QString::fromStdString(clock.Text(change)), "2026-03-29T03:00:00.000+02:00");
  // One millisecond back over the change, just after the clock worked out +02:00: the offset it
  // kept must not be used for a time before the change, even one this close.
  QCOMPARE(QString::fromStdString(clock.Text(change - 1)), "2026-03-29T01:59:59.999+01:00");
  QCOMPARE(QString::fromStdString(WallText(clock.Wall(change))), "2026-03-29 03:00");
  // The two midnights are 23 hours apart: 29 March starts in winter time at 23:00Z, 30 March in
  // summer time at 22:00Z. Adding 24 hours to one day's start would therefore miss the next.
  QCOMPARE(clock.DayStart("2026-03-29").value(), ParseUtcTime("2026-03-28T23:00:00.000Z").value());
  QCOMPARE(clock.DayStart("2026-03-30").value(), ParseUtcTime("2026-03-29T22:00:00.000Z").value());
}

void TestReportCore::serialRuns_data() {
  QTest::addColumn<QList<quint64>>("numbers");
  QTest::addColumn<QString>("runs");
  QTest::addColumn<quint64>("count");
  QTest::newRow("in order") << QList<quint64>{1, 2, 3, 4} << "1-4" << quint64(4);
  QTest::newRow("backwards") << QList<quint64>{4, 3, 2, 1} << "1-4" << quint64(4);
  QTest::newRow("a gap") << QList<quint64>{1048, 1049, 1051, 1052} << "1048-1049 1051-1052" << quint64(4);
  // The 2 touches the run 1-1 on one side and 3-3 on the other, and must join them into one run
  // instead of only lengthening one of them.
  QTest::newRow("the gap filled") << QList<quint64>{1, 3, 2} << "1-3" << quint64(3);
  // A number seen before changes neither the runs nor the count, so the count is of distinct
  // numbers and not of calls to Add.
  QTest::newRow("a number twice") << QList<quint64>{5, 5, 6, 5} << "5-6" << quint64(2);
  QTest::newRow("alone") << QList<quint64>{9, 1, 5} << "1-1 5-5 9-9" << quint64(3);
  // The first number is the largest that 64 bits hold, and one more than it wraps round to 0. With
  // 0 in the set too, a neighbour check that wrapped would join both ends into one run.
  QTest::newRow("up to the largest")
      << QList<quint64>{18446744073709551615u, 18446744073709551614u, 0} << "0-0 18446744073709551614-18446744073709551615"
      << quint64(3);
}

void TestReportCore::serialRuns() {
  QFETCH(QList<quint64>, numbers);
  QFETCH(QString, runs);
  QFETCH(quint64, count);
  SerialRanges ranges;
  for (quint64 number : numbers) ranges.Add(number);
  QStringList shown;
  for (const auto& [first, last] : ranges.Runs()) shown << QString("%1-%2").arg(first).arg(last);
  QCOMPARE(shown.join(' '), runs);
  QCOMPARE(quint64(ranges.Count()), count);
}

void TestReportCore::logLines_data() {
  QTest::addColumn<std::string>("line");
  QTest::addColumn<QString>("problem");  // empty: read
  QTest::newRow("as written") << Line("2026-05-04T15:02:11.384Z") << "";
  // Fields the reader does not know are passed over whatever they hold, nested arrays and objects
  // included, so a log with more fields can still be read.
  QTest::newRow("a later version's fields")
      << Line("2026-05-04T15:02:11.384Z", R"(,"image_sum":"1234","extra":{"a":[1,-2.5e3,{"b":null}],"c":true})") << "";
  // Spaces are allowed around every token. The line also lacks port, file, sums, serial and
  // seconds, so none of those is required.
  QTest::newRow("spaces between") << std::string(R"( { "time" : "2026-05-04T15:02:11.384Z" , "chip":"C", "steps" : [ ] ,)"
                                                 R"( "ok" : false, "message" : "m" } )") << "";
  // Columns count from 1, and a torn line is broken just past its end: 60 bytes are there, so
  // column 61 is named.
  QTest::newRow("torn") << Line("2026-05-04T15:02:11.384Z").substr(0, 60) << "not a JSON object (broken at column 61)";
  QTest::newRow("two objects") << Line("2026-05-04T15:02:11.384Z") + "{}" << "not a JSON object";
  QTest::newRow("an array") << std::string("[1,2]") << "not a JSON object (broken at column 1)";
  QTest::newRow("a control character in a text")
      << std::string("{\"message\":\"a\tb\"}") << "not a JSON object (broken at column 14)";
  QTest::newRow("a bad escape") << std::string(R"({"message":"a\x"})") << "not a JSON object";
  QTest::newRow("a lone low surrogate") << std::string(R"({"message":"\udc00"})") << "not a JSON object";
  std::string noOk = Line("2026-05-04T15:02:11.384Z");
  // The ten characters are the field with its comma, so what remains is still valid JSON and the
  // complaint is about the missing field, not the syntax.
  noOk.erase(noOk.find("\"ok\":true,"), 10);
  QTest::newRow("no ok") << noOk << "no field ok";
  // The line has a good ok before this one; the wrong type of the repeated field still makes the
  // whole line damaged.
  QTest::newRow("ok as text") << Line("2026-05-04T15:02:11.384Z", R"(,"ok":"true")") << "a field of the wrong type: ok";
  QTest::newRow("a negative serial") << Line("2026-05-04T15:02:11.384Z", R"(,"serial":-1)")
                                     << "a field of the wrong type: serial";
  // This is one more than the largest 64-bit number; it must be refused, not wrapped to 0 or cut
  // to the largest.
  QTest::newRow("a serial past 64 bits") << Line("2026-05-04T15:02:11.384Z", R"(,"serial":18446744073709551616)")
                                         << "a field of the wrong type: serial";
  QTest::newRow("a steps of numbers") << Line("2026-05-04T15:02:11.384Z", R"(,"steps":[1])")
                                      << "a field of the wrong type: steps";
  QTest::newRow("a local time") << Line("2026-05-04T17:02:11.384+02:00")
                                << "time is not a UTC time: 2026-05-04T17:02:11.384+02:00";
  QTest::newRow("empty object") << std::string("{}") << "no field time";
}

void TestReportCore::logLines() {
  QFETCH(std::string, line);
  QFETCH(QString, problem);
  ResultRecord record;
  const auto reason = ReadLogLine(line, record);
  // The expected problem is only the start of the reason, so a row may leave the column out. An
  // empty one is the start of any reason, which is why the second half also checks that there is a
  // reason exactly when one is expected.
  QVERIFY2(QString::fromStdString(reason.value_or("")).startsWith(problem) && reason.has_value() == !problem.isEmpty(),
           reason ? reason->c_str() : "read");
}

// Escapes, any UTF-8, a number as large as 64 bits and nulls come back as
// they were written; a field missing from the next line does not keep the
// value of the one before.
void TestReportCore::logLineKeepsEveryByteOfItsTexts() {
  ResultRecord record;
  const std::string line = R"({"time":"2026-05-04T15:02:11.384Z","chip":"W78E58B","file":"C:\\a \"b\"\/ż\u00f3\ud83d\ude00.hex",)"
                           R"("serial":18446744073709551615,"steps":["erase","program"],"ok":false,"message":"Błąd\n2",)"
                           R"("station":"line-9"})";
  QVERIFY(!ReadLogLine(line, record));
  QCOMPARE(record.time, May4 + At(15, 2) + 11384);
  QCOMPARE(record.file.value(), std::string("C:\\a \"b\"/żó\xF0\x9F\x98\x80.hex"));
  // A double cannot hold this number exactly, so a reader that took numbers through one would fail
  // here.
  QCOMPARE(record.serial.value(), std::uint64_t(18446744073709551615u));
  QCOMPARE(record.steps, (std::vector<std::string>{"erase", "program"}));
  QCOMPARE(record.ok, false);
  QCOMPARE(record.message, std::string("Błąd\n2"));
  QCOMPARE(record.station, std::string("line-9"));
  // The same record is handed in again on purpose: it still holds the file and the serial of the
  // line before, and the reader has to clear both.
  QVERIFY(!ReadLogLine(R"({"time":"2026-05-04T15:02:11.384Z","chip":"C","steps":[],"ok":true,"message":"m"})", record));
  QVERIFY(!record.file);
  QVERIFY(!record.serial);
  QVERIFY(!ReadLogLine(R"({"time":"2026-05-04T15:02:11.384Z","chip":"C","steps":[],"ok":true,"message":"m","file":null})",
                       record));
  QVERIFY(!record.file);
}

// Lines of 200 bytes over more than two of the reader's 1 MiB buffers, one
// line longer than 1 MiB among them and a damaged one: every line is read
// whole, wherever a buffer ends, the long one is damaged and the next one
// read, and the last line without its line end counts too.
void TestReportCore::logReadAcrossBufferEdges() {
  QTemporaryDir dir;
  const std::string path = dir.filePath("line-4.jsonl").toStdString();
  std::uint64_t written = 0;
  {
    // The inner block closes the stream, so the whole log is on disk before it is read and before
    // its size is taken at the end.
    std::ofstream log(path, std::ios::binary);
    const std::string line = Line("2026-05-04T15:02:11.384Z");
    for (; written < 12000; ++written) log << line << '\n';
    log << '{' << std::string(MaxLineBytes + 10, 'x') << "}\n" << line << "\n\n" << line.substr(0, 50) << '\n';
    for (int i = 0; i < 2000; ++i, ++written) log << line << '\n';
    log << line;
    ++written;
  }
  std::uint64_t seen = 0;
  bool stationsRight = true;
  const LogReading reading = LogReader::Read(path, StationOfLog(path), [&](const ResultRecord& record) {
    ++seen;
    stationsRight = stationsRight && record.station == "line-4" && record.serial == 7u;
  });
  // The good line among the damaged ones is not in written, hence one more record.
  QCOMPARE(seen, written + 1);
  QVERIFY(stationsRight);
  // The overlong, the good and the torn line are added to written, but the empty one is not: it is
  // no entry, though it still takes a number, or the torn line would be 12003 below.
  QCOMPARE(reading.lines, written + 3);
  QCOMPARE(reading.damaged, std::uint64_t(2));
  QCOMPARE(reading.named.size(), std::size_t(2));
  QCOMPARE(reading.named[0].line, std::uint64_t(12001));
  QCOMPARE(QString::fromStdString(reading.named[0].reason), "longer than 1 MiB");
  QCOMPARE(reading.named[1].line, std::uint64_t(12004));
  QCOMPARE(reading.end, std::uint64_t(std::ifstream(path, std::ios::ate | std::ios::binary).tellg()));
}

// A line still being written is left for the next reading, which starts
// where the last whole line ended.
void TestReportCore::logReadOnlyWholeLinesAndOnFrom() {
  QTemporaryDir dir;
  const std::string path = dir.filePath("a.jsonl").toStdString();
  const std::string line = Line("2026-05-04T15:02:11.384Z");
  std::ofstream(path, std::ios::binary) << line << '\n' << line.substr(0, 30);
  std::uint64_t seen = 0;
  const auto count = [&](const ResultRecord&) { ++seen; };
  const LogReading first = LogReader::Read(path, "a", count, {0, true});
  QCOMPARE(seen, std::uint64_t(1));
  // The end is just after the first line's line end and not the size of the file, so the next
  // reading meets the unfinished line from its first byte.
  QCOMPARE(first.end, std::uint64_t(line.size() + 1));
  QCOMPARE(first.damaged, std::uint64_t(0));
  std::ofstream(path, std::ios::binary | std::ios::app) << line.substr(30) << '\n' << line << '\n';
  const LogReading second = LogReader::Read(path, "a", count, {first.end, true});
  QCOMPARE(seen, std::uint64_t(3));
  QCOMPARE(second.damaged, std::uint64_t(0));
  // The end counts from the start of the file, not from where this reading began, so it can be
  // handed on as it is.
  QCOMPARE(second.end, std::uint64_t(3 * (line.size() + 1)));
}

void TestReportCore::unreadableLogIsAFileError() {
  try {
    LogReader::Read("/nonexistent/line.jsonl", "x", [](const ResultRecord&) {});
    // Reached only when nothing was thrown; without it a reader that accepts the path would pass
    // the test.
    QFAIL("no error");
  } catch (const yelk::production::FileError& error) {
    QCOMPARE(QString(error.what()), "yelkisp-cli: the log cannot be read (/nonexistent/line.jsonl: No such file or directory)");
  }
  // A device would never end (/dev/zero) or is no log; a pipe would keep
  // the station's window waiting for its writer as it opens.
  QTemporaryDir dir;
  const std::string fifo = dir.filePath("pipe.jsonl").toStdString();
  QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
  // The device must be refused even with regularOnly off. The pipe has no writer, so a reader that
  // waited for one while opening it would hang the test here instead of failing it.
  for (const auto& [path, regularOnly] : {std::pair{std::string("/dev/zero"), false}, std::pair{fifo, true}}) {
    try {
      LogReader::Read(path, "x", [](const ResultRecord&) {}, {0, false, regularOnly});
      QFAIL(path.c_str());
    } catch (const yelk::production::FileError& error) {
      QCOMPARE(QString(error.what()), QString::fromStdString("yelkisp-cli: the log cannot be read (" + path +
                                                               ": not a regular file)"));
    }
  }
  QCOMPARE(QString::fromStdString(StationOfLog("/srv/line-2/line-2.jsonl")), "line-2");
  QCOMPARE(QString::fromStdString(StationOfLog("a.b.jsonl")), "a.b");
  // A name that is nothing but the extension is kept whole, since cutting it would leave the
  // station without a name.
  QCOMPARE(QString::fromStdString(StationOfLog(".jsonl")), ".jsonl");
}

// Program runs count in the hours of the station's wall clock (two hours
// east here) and in the yield; a verify and an erase run apart; failures of
// every kind by message, the most first; the filter keeps one station.
void TestReportCore::tallyKindsHoursAndFailures() {
  SetZone("XST-2");
  ResultTally tally({std::nullopt, std::string("s")}, ReportClock(false));
  // 06:59Z is 08:59 on the station's clock and the next run's 07:01Z is 09:01, so two minutes put
  // them into different hours.
  tally.Add(Program(May4 + At(6, 59), true, 10));
  tally.Add(Program(May4 + At(7, 1), false, 11, "s", "bad"));
  tally.Add(Program(May4 + At(7, 2), true, 12));
  tally.Add(Program(May4 + At(9, 0), false, 14, "s", "bad"));
  tally.Add(Program(May4 + At(9, 0), true, 99, "other"));
  tally.Add({May4 + At(9, 5), "s", "W78E58B", std::string("app.hex"), 14, {"verify"}, false, "worse"});
  tally.Add({May4 + At(9, 6), "s", "W78E58B", std::nullopt, std::nullopt, {"erase", "blank"}, true, "ok"});
  // A failed erase that names a file counts as a program run. It is the fifth run below, the
  // second failure of the hour 11:00 and the third "bad", and it moves lastTime to 09:07Z. The
  // erase and blank check before it names no file and stays a kind of its own.
  tally.Add({May4 + At(9, 7), "s", "W78E58B", std::string("app.hex"), std::nullopt, {"erase"}, false, "bad"});
  QCOMPARE(tally.Results(), std::uint64_t(7));
  QCOMPARE(tally.Stations().size(), std::size_t(1));
  const StationTally& station = tally.Stations().at("s");
  QCOMPARE(station.passed, std::uint64_t(2));
  QCOMPARE(station.failed, std::uint64_t(3));
  std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> hours;
  for (const auto& [hour, counts] : station.hours) hours.emplace_back(WallText(hour), counts.passed, counts.failed);
  QCOMPARE(hours, (decltype(hours){{"2026-05-04 08:00", 1, 0}, {"2026-05-04 09:00", 1, 1}, {"2026-05-04 11:00", 0, 2}}));
  // The failed verify is among the messages but not among the three failures of the yield, so the
  // two totals differ by one.
  QCOMPARE(station.failures, (std::map<std::string, std::uint64_t>{{"bad", 3}, {"worse", 1}}));
  const auto failures = tally.Failures();
  QCOMPARE(failures.size(), std::size_t(2));
  QCOMPARE(failures[0].count, std::uint64_t(3));
  QCOMPARE(failures[0].kind, std::string("program"));
  QCOMPARE(failures[1].kind, std::string("verify"));
  const RunCounts& program = tally.Runs().at({"program", std::string("app.hex"), "W78E58B"});
  QCOMPARE(program.passed + program.failed, std::uint64_t(5));
  QCOMPARE(program.firstSerial.value(), std::uint64_t(10));
  // The last run has no serial and leaves the last one at 14.
  QCOMPARE(program.lastSerial.value(), std::uint64_t(14));
  QCOMPARE(program.lastTime, May4 + At(9, 7));
  QVERIFY(tally.Runs().count({"erase, blank", std::nullopt, "W78E58B"}));
  // The numbers are 10, 11, 12 and 14. The failed runs' numbers count, 14 comes three times but
  // counts once, and 99 belongs to the station filtered out.
  QCOMPARE(tally.Serials().at("app.hex").Count(), std::uint64_t(4));
}

void TestReportCore::stopsAndUnverifiedApart_data() {
  QTest::addColumn<std::string>("line");
  QTest::addColumn<bool>("stopped");
  QTest::addColumn<bool>("unverified");
  const std::string at = "2026-05-04T15:02:11.384Z";
  QTest::newRow("a stop, as written now") << Line(at, R"(,"ok":false,"stopped":true,"message":"Operacja przerwana.")")
                                          << true << false;
  // The field stands before anything else in the object, so what it says must survive the reading
  // of the fields after it.
  QTest::newRow("a stop, its field first")
      << std::string(R"({"stopped":true,"time":")") + at + R"(","chip":"C","steps":["erase"],"ok":false,"message":"x"})"
      << true << false;
  QTest::newRow("a stop before the field, by the engine's words")
      << Line(at, R"(,"ok":false,"message":"Operacja przerwana.")") << true << false;
  // When the field is there it decides, even against a message that would mean a stop in a log
  // without it.
  QTest::newRow("a failure with the field") << Line(at, R"(,"ok":false,"stopped":false,"message":"Operacja przerwana.")")
                                            << false << false;
  QTest::newRow("a failure before the field") << Line(at, R"(,"ok":false,"message":"Błąd sprawdzenia.")") << false
                                              << false;
  QTest::newRow("a program run without a verify")
      << Line(at, R"(,"steps":["erase","program"],"stopped":false)") << false << true;
  QTest::newRow("a verified one") << Line(at, R"(,"stopped":false)") << false << false;
}

// A stop is read from its field, and from the engine's words in a log that
// had none; it is neither passed nor failed nor a failure's message, for
// the run and for the station. A program run without a verify passed, and
// is counted apart among the passed.
void TestReportCore::stopsAndUnverifiedApart() {
  QFETCH(std::string, line);
  QFETCH(bool, stopped);
  QFETCH(bool, unverified);
  ResultRecord record;
  QCOMPARE(ReadLogLine(line, record), std::nullopt);
  QCOMPARE(record.stopped, stopped);
  ResultTally tally({}, ReportClock(true));
  tally.Add(record);
  QCOMPARE(tally.Runs().size(), std::size_t(1));
  const RunCounts& run = tally.Runs().begin()->second;
  const StationTally& station = tally.Stations().begin()->second;  // the log's own, unnamed
  // The stop with only an erase and no file is not a program run: it counts as stopped for its run
  // but not for the station, whose counts cover program runs.
  const bool program = tally.Runs().begin()->first.kind == ProgramKind;
  QCOMPARE(run.stopped, std::uint64_t(stopped));
  QCOMPARE(run.passed + run.failed, std::uint64_t(!stopped));
  QCOMPARE(run.unverified, std::uint64_t(unverified));
  QCOMPARE(station.stopped, std::uint64_t(stopped && program));
  QCOMPARE(station.unverified, std::uint64_t(unverified));
  QCOMPARE(tally.Failures().empty(), stopped || record.ok);
  // Only a program run that passed or failed opens an hour; a stop must not leave an hour with
  // nothing in it.
  QCOMPARE(station.hours.empty(), stopped || !program);
  QCOMPARE(StoppedTable(tally).rows.size(), std::size_t(stopped));
  if (stopped) QCOMPARE(StoppedTable(tally).rows[0].back(), std::string("1"));
  // The field comes back as it was; a line of the wrong type is damaged.
  ResultRecord again;
  QCOMPARE(ReadLogLine(Line("2026-05-04T15:02:11.384Z", R"(,"stopped":"yes")"), again).value_or(""),
           std::string("a field of the wrong type: stopped"));
}

// The cells the renderings share: counts, an empty cell for what is not
// there, the program runs first in the one CSV table.
void TestReportCore::tableCells() {
  ResultTally tally({}, ReportClock(true));
  tally.Add({May4, "s", "W78E58B", std::nullopt, std::nullopt, {"erase", "blank"}, true, "ok"});
  tally.Add(Program(May4 + 1, true, 1048));
  tally.Add(Program(May4 + 2, false, 1049, "s", "bad"));
  tally.Add(Program(May4 + 3, true, 1051));
  const ReportTable all = RunTable(tally, true);
  QCOMPARE(all.rows.size(), std::size_t(2));
  QCOMPARE(all.rows[0], (std::vector<std::string>{"program", "app.hex", "W78E58B", "2", "0", "1", "1048", "1051",
                                                   "2026-05-04T00:00:00.003Z"}));
  // This run came first, in time and in the order of adding, and is still listed after the program
  // run.
  QCOMPARE(all.rows[1],
           (std::vector<std::string>{"erase, blank", "", "W78E58B", "1", "0", "0", "", "", "2026-05-04T00:00:00.000Z"}));
  QCOMPARE(RunTable(tally, false).rows.size(), std::size_t(1));
  // The number of the failed chip counts as used, so 1048 and 1049 form a run, and 1051 stands
  // alone after the gap.
  QCOMPARE(SerialTable(tally).rows.at(0), (std::vector<std::string>{"app.hex", "3", "1048–1049, 1051"}));
  QCOMPARE(QString::fromStdString(YieldText(2, 1)), "66.7 %");
  // With nothing run there is no yield to divide out, so a dash is shown and not 0 %.
  QCOMPARE(QString::fromStdString(YieldText(0, 0)), "-");
}

// Program runs that passed verified, passed without a verify and failed (one
// without a verify among them, which is no unverified chip), a stop, a verify
// run and an erase: every table of runs shows the verified as passed and the
// unverified in their column right after it, the yield is of both among all
// that ran, and the hours' buckets hold the unverified of each hour.
void TestReportCore::unverifiedApartInEveryTable() {
  using Row = std::vector<std::string>;
  ResultTally tally({}, ReportClock(true));
  tally.Add(Program(May4 + At(8, 0), true, 1));
  tally.Add(Program(May4 + At(8, 10), true, 2));
  tally.Add(NotVerified(May4 + At(8, 20), true, 3));
  tally.Add(Program(May4 + At(8, 30), false, 4, "s", "bad"));
  tally.Add(NotVerified(May4 + At(9, 0), true, 5));
  tally.Add(NotVerified(May4 + At(9, 5), true, 6, "s", "b.hex"));
  tally.Add(NotVerified(May4 + At(11, 0), false, 7));
  // The last value marks a stop. It has a serial and no verify, so it would show up among the
  // failed or the unverified if either count ignored the mark.
  tally.Add({May4 + At(11, 5), "s", "W78E58B", std::string("app.hex"), 8, {"erase", "program"}, false,
             "Operacja przerwana.", true});
  tally.Add({May4 + At(11, 6), "s", "W78E58B", std::string("app.hex"), std::nullopt, {"verify"}, true, "ok"});
  tally.Add({May4 + At(11, 7), "s", "W78E58B", std::nullopt, std::nullopt, {"erase", "blank"}, true, "ok"});
  tally.Add(NotVerified(May4 + At(12, 0), true, 9, "t"));

  const ReportTable program = ProgramTable(tally);
  QCOMPARE(program.heads, (Row{"file", "chip", "passed", "not verified", "failed", "first serial", "last serial",
                               "last time"}));
  QCOMPARE(program.columns.size(), program.heads.size());
  QCOMPARE(program.rows, (std::vector<Row>{{"app.hex", "W78E58B", "2", "3", "2", "1", "9", "2026-05-04T12:00:00.000Z"},
                                           {"b.hex", "W78E58B", "0", "1", "0", "6", "6", "2026-05-04T09:05:00.000Z"}}));
  const ReportTable csv = RunTable(tally, true);
  QCOMPARE(csv.heads, (Row{"steps", "file", "chip", "passed", "not verified", "failed", "first serial", "last serial",
                           "last time"}));
  QCOMPARE(csv.columns.size(), csv.heads.size());
  QCOMPARE(csv.rows.size(), std::size_t(4));
  QCOMPARE(csv.rows[0], (Row{"program", "app.hex", "W78E58B", "2", "3", "2", "1", "9", "2026-05-04T12:00:00.000Z"}));
  QCOMPARE(csv.rows[2], (Row{"erase, blank", "", "W78E58B", "1", "0", "0", "", "", "2026-05-04T11:07:00.000Z"}));
  QCOMPARE(csv.rows[3], (Row{"verify", "app.hex", "W78E58B", "1", "0", "0", "", "", "2026-05-04T11:06:00.000Z"}));
  // The other runs alone are never unverified: no such column.
  const ReportTable others = RunTable(tally, false);
  // One column fewer than the nine of the full table: the heads and the column settings have to
  // lose it together.
  QCOMPARE(others.heads.size(), std::size_t(8));
  QCOMPARE(others.columns.size(), std::size_t(8));
  QCOMPARE(others.rows.at(1), (Row{"verify", "app.hex", "W78E58B", "1", "0", "", "", "2026-05-04T11:06:00.000Z"}));

  const ReportTable stations = StationTable(tally);
  QCOMPARE(stations.heads,
           (Row{"station", "passed", "not verified", "failed", "yield", "first time", "last time"}));
  // For s the yield is (2 + 3) of 7, 71.4 %. The last time is that of the erase and blank check at
  // 11:07, which is in none of the counts, so the times cover more runs than the yield does.
  QCOMPARE(stations.rows, (std::vector<Row>{{"s", "2", "3", "2", "71.4 %", "2026-05-04T08:00:00.000Z",
                                             "2026-05-04T11:07:00.000Z"},
                                            {"t", "0", "1", "0", "100.0 %", "2026-05-04T12:00:00.000Z",
                                             "2026-05-04T12:00:00.000Z"}}));

  const ShiftBuckets buckets = BucketsOf(tally.Stations().at("s"));
  QCOMPARE(buckets.period, Period::Hour);
  std::vector<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>> counts;  // passed (of them unverified), failed
  for (const Bucket& bucket : buckets.buckets) counts.emplace_back(bucket.passed, bucket.unverified, bucket.failed);
  // In a bucket the passed include the unverified, unlike in the tables: 08:00 holds three passed,
  // one of them unverified. The hour 10:00 had no run and is still there, so the buckets follow
  // each other without a gap.
  QCOMPARE(counts, (decltype(counts){{3, 1, 1}, {2, 2, 0}, {0, 0, 0}, {0, 0, 1}}));
  const ReportTable hours = BucketTable(buckets);
  QCOMPARE(hours.heads, (Row{"from", "passed", "not verified", "failed", "yield"}));
  QCOMPARE(hours.columns.size(), hours.heads.size());
  // The table takes the unverified out of the passed, so 3 with 1 unverified shows as 2 and 1,
  // while the yield keeps both: 3 of 4 is 75.0 %.
  QCOMPARE(hours.rows, (std::vector<Row>{{"2026-05-04 08:00", "2", "1", "1", "75.0 %"},
                                         {"2026-05-04 09:00", "0", "2", "0", "100.0 %"},
                                         {"2026-05-04 10:00", "0", "0", "0", "-"},
                                         {"2026-05-04 11:00", "0", "0", "1", "0.0 %"}}));

  // The language holds for the whole process. It is put back before the comparison, because a
  // failed QCOMPARE leaves the function at once and the tests after it would run in Polish.
  yelk::text::SetLanguage(yelk::text::Language::Polish);
  const Row polish = StationTable(tally).heads;
  yelk::text::SetLanguage(yelk::text::Language::English);
  QCOMPARE(polish.at(2), std::string("bez sprawdzenia"));
}

// A copy (the database's thread counts into one, handed back by a move)
// counts into its own stations, never into the tally it came from.
void TestReportCore::copiedTallyCountsOnItsOwn() {
  ResultTally original({}, ReportClock(true));
  original.Add(Program(May4, true, 1));
  // Copied after the first Add, so the station s already exists on both sides. The copy starts
  // from one passed run, and what either side adds from here on must not show in the other.
  ResultTally copy = original;
  copy.Add(Program(May4 + 1, false, 2));
  original.Add(Program(May4 + 2, true, 3));
  QCOMPARE(original.Stations().at("s").passed, std::uint64_t(2));
  QCOMPARE(original.Stations().at("s").failed, std::uint64_t(0));
  QCOMPARE(copy.Stations().at("s").passed, std::uint64_t(1));
  QCOMPARE(copy.Stations().at("s").failed, std::uint64_t(1));
  ResultTally moved({}, ReportClock(true));
  // The target is a tally that already exists, and it has to go on counting into the stations it
  // took over: one passed from before the copy and one added after the move.
  moved = std::move(copy);
  moved.Add(Program(May4 + 3, true, 4));
  QCOMPARE(moved.Stations().at("s").passed, std::uint64_t(2));
}

// Runs the tests without an application object, so a test added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestReportCore)
#include "tst_report_core.moc"
