// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the production options write: JSON strings and log lines a JSON
// parser reads back exactly, the progress lines kept below the messages on a
// terminal, and the summary table's columns.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <sstream>

#include "production/chip_log.h"
#include "cli/port_console.h"
#include "cli/round_summary.h"
#include "common/json_text.h"
#include "link/progress_text.h"

using namespace yelk;
using namespace yelk::cli;
using namespace yelk::production;

class TestCliOutput : public QObject {
  Q_OBJECT
 private slots:
  void jsonString_data();
  void jsonString();
  void logLineReadsBack();
  void progressLinesStayBelowMessages();
  void progressLinesFitTheTerminal();
  void progressLineShowsTimeLeft();
  void summaryColumnsLineUp();
};

namespace {

QJsonValue ParsedJsonString(const std::string& literal) {
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString("[" + literal + "]"));
  return document.isArray() ? document.array().at(0) : QJsonValue(QJsonValue::Undefined);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

void TestCliOutput::jsonString_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("json");
  QTest::newRow("plain") << QByteArray("app.hex") << QByteArray(R"("app.hex")");
  QTest::newRow("quote and backslash") << QByteArray(R"(C:\a "b".hex)") << QByteArray(R"("C:\\a \"b\".hex")");
  QTest::newRow("named control characters") << QByteArray("a\nb\tc\rd\be\ff") << QByteArray(R"("a\nb\tc\rd\be\ff")");
  QTest::newRow("other control characters") << QByteArray("\x01\x1f", 2) << QByteArray(R"("\u0001\u001f")");
  QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray(R"("a\u0000b")");
  QTest::newRow("UTF-8 kept") << QByteArray("Układ zaprogramowany. €𝄞") << QByteArray("\"Układ zaprogramowany. €𝄞\"");
  QTest::newRow("DEL kept") << QByteArray("\x7f") << QByteArray("\"\x7f\"");
  QTest::newRow("a lone byte of Windows-1250") << QByteArray("Uk\xb3" "ad") << QByteArray(R"("Uk\ufffdad")");
  QTest::newRow("truncated sequence at the end") << QByteArray("a\xc5") << QByteArray(R"("a\ufffd")");
  QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray(R"("\ufffd\ufffd")");
  QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray(R"("\ufffd\ufffd\ufffd")");
  QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QByteArray(R"("\ufffd\ufffd\ufffd\ufffd")");
}

// Every literal is valid JSON; valid UTF-8 text reads back as it was.
void TestCliOutput::jsonString() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, json);
  const std::string literal = JsonString(text.toStdString());
  QCOMPARE(QByteArray::fromStdString(literal), json);
  const QJsonValue parsed = ParsedJsonString(literal);
  QVERIFY(parsed.isString());
  if (!json.contains("\\ufffd")) QCOMPARE(parsed.toString().toUtf8(), text);
}

void TestCliOutput::logLineReadsBack() {
  ChipRecord record;
  record.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1714564800123));
  record.port = "/dev/ttyUSB1";
  record.chip = "W78E58B";
  record.file = "dir \"x\"\\app\n.hex";
  record.sums = {0x12ABCD, 0x0F0E};
  record.imageSums = ImageSums{0x7F02, 0xEB43};
  record.serial = 18446744073709551615u;
  record.steps = {"erase", "program", "verify"};
  record.ok = false;
  record.message = "Błąd sprawdzenia.";
  record.seconds = 12.3456;
  const std::string line = LogLine(record);
  QVERIFY(line.find('\n') == std::string::npos);
  QJsonParseError error;
  const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error).object();
  QCOMPARE(error.error, QJsonParseError::NoError);
  QCOMPARE(object.keys().size(), 14);
  QCOMPARE(object["time"].toString(), "2024-05-01T12:00:00.123Z");
  QCOMPARE(object["port"].toString(), "/dev/ttyUSB1");
  QCOMPARE(object["chip"].toString(), "W78E58B");
  QCOMPARE(object["file"].toString().toStdString(), *record.file);
  QCOMPARE(object["sum"].toString(), "ABCD");
  QCOMPARE(object["crc"].toString(), "0F0E");
  QCOMPARE(object["image_sum"].toString(), "7F02");
  QCOMPARE(object["image_crc"].toString(), "EB43");
  // A double would round the largest 64-bit number: the text must hold it whole.
  QVERIFY(line.find(R"("serial":18446744073709551615,)") != std::string::npos);
  QCOMPARE(object["steps"].toArray(), QJsonArray({"erase", "program", "verify"}));
  QCOMPARE(object["ok"], QJsonValue(false));
  QCOMPARE(object["stopped"], QJsonValue(false));
  QCOMPARE(object["message"].toString(), "Błąd sprawdzenia.");
  QCOMPARE(object["seconds"].toDouble(), 12.346);

  record.file.reset();
  record.serial.reset();
  record.imageSums.reset();
  record.stopped = true;
  const QJsonObject bare = QJsonDocument::fromJson(QByteArray::fromStdString(LogLine(record))).object();
  QCOMPARE(bare["stopped"], QJsonValue(true));
  QVERIFY(bare["file"].isNull());
  QVERIFY(bare["serial"].isNull());
  QVERIFY(bare["image_sum"].isNull() && bare["image_crc"].isNull());
}

// The block of progress lines is taken off before a message and drawn again
// below it, one line per port, so the terminal shows every message once.
void TestCliOutput::progressLinesStayBelowMessages() {
  std::ostringstream out, err;
  PortConsole console(out, err, {"/dev/ttyUSB0", "COM2", "/dev/ttyUSB10"}, 100);
  console.Out(1, "Programowanie...");
  QCOMPARE(err.str(), std::string());  // nothing running yet: no block
  console.SetProgress(1, 500);
  const std::string block = err.str();
  QCOMPARE(Count(block, "\x1b[K\n"), std::size_t(3));
  QVERIFY(block.find("COM2          [##########..........]  50% Programowanie...\x1b[K\n") != std::string::npos);
  console.SetProgress(1, 504);  // the same percentage: not drawn again
  QCOMPARE(err.str(), block);
  err.str("");
  console.Out(2, "Kasowanie...");
  QCOMPARE(out.str(), "COM2: Programowanie...\n/dev/ttyUSB10: Kasowanie...\n");
  QVERIFY(err.str().starts_with("\x1b[3A\r\x1b[J"));
  QCOMPARE(Count(err.str(), "\x1b[K\n"), std::size_t(3));
  err.str("");
  console.ClearProgress();
  QCOMPARE(err.str(), "\x1b[3A\r\x1b[J");
}

// A line wider than the terminal would wrap and throw the cursor moves off.
void TestCliOutput::progressLinesFitTheTerminal() {
  std::ostringstream out, err;
  PortConsole console(out, err, {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "COM1"}, 40);
  console.Out(1, "Porównywanie z zawartością bufora...");
  console.SetProgress(1, 990);
  std::istringstream lines(err.str());
  int drawn = 0;
  for (std::string line; std::getline(lines, line); ++drawn) {
    const std::string shown = line.substr(0, line.rfind("\x1b[K"));
    QVERIFY2(TextWidth(shown) <= 39, shown.c_str());
  }
  QCOMPARE(drawn, 2);
}

// Once the rate is known (a second into the run) the line carries the time
// left as the window's bar does: a tenth in a second, eight tenths to go.
void TestCliOutput::progressLineShowsTimeLeft() {
  std::ostringstream out, err;
  PortConsole console(out, err, {"COM1", "COM2"}, 100);
  console.Out(0, "Programowanie...");
  console.SetProgress(0, 100);
  QVERIFY(err.str().find("COM1 [##..................]  10% Programowanie...") != std::string::npos);
  QTest::qWait(int(yelk::ProgressText::SettleMs) + 50);
  err.str("");
  console.SetProgress(0, 200);
  QVERIFY2(err.str().find("COM1 [####................]  20% \u2014 0:0") != std::string::npos, err.str().c_str());
  QVERIFY2(err.str().find(" Programowanie...") != std::string::npos, err.str().c_str());
}

void TestCliOutput::summaryColumnsLineUp() {
  std::ostringstream out;
  PrintSummary(out, {{"/dev/ttyUSB0", 7, true, "Wynik sprawdzenia pozytywny.", 71.94},
                     {"COM2", 1234567, false, "Mikrokontroler nie odpowiada.", 8.0},
                     {"/dev/ttyUSB1", 8, false, "Błąd sprawdzenia.", 70.25}});
  std::istringstream text(out.str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  QCOMPARE(lines.size(), std::size_t(5));
  QCOMPARE(lines[4], "1 ok, 2 failed");
  // Every row as wide as the head (Polish letters count once), the numbers
  // aligned right, each chip's cells in order.
  for (std::size_t row = 1; row < 4; ++row) QCOMPARE(TextWidth(lines[row]), TextWidth(lines[0]));
  QVERIFY(QRegularExpression(R"(^port +serial +result +seconds$)").match(QString::fromStdString(lines[0])).hasMatch());
  QVERIFY(QRegularExpression(R"(^COM2 +1234567  Mikrokontroler nie odpowiada\. +8\.0$)")
              .match(QString::fromStdString(lines[2])).hasMatch());
  QVERIFY(QRegularExpression(R"(^/dev/ttyUSB1 +8  Błąd sprawdzenia\. +70\.2$)")
              .match(QString::fromStdString(lines[3])).hasMatch());

  std::ostringstream withoutSerial;
  PrintSummary(withoutSerial, {{"COM1", std::nullopt, true, "Układ skasowany.", 1.0}});
  QCOMPARE(withoutSerial.str(), "port  result            seconds\nCOM1  Układ skasowany.      1.0\n1 ok, 0 failed\n");
}

QTEST_APPLESS_MAIN(TestCliOutput)
#include "tst_cli_output.moc"
