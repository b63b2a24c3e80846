// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// report --html and --pdf against real readers: the page opened in headless
// Chromium with the network shut off (its DOM read back, its print to PDF),
// and the PDFs read with poppler's pdftotext. Two stations' logs, their
// hours two hours east of UTC, many files and a file name too long for a
// line, chips programmed without a verify in some hours; the numbers the
// test expects are counted here from the logs' lines.
#include <QDir>
#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <map>
#include <unistd.h>

#include "cli_scratch.h"

using namespace yelk::test;

namespace {

constexpr qint64 HourMs = 3600 * 1000;
constexpr qint64 ZoneMs = 2 * HourMs;  // XST-2
const QString LongFile = "/srv/line/" + QString(120, 'q') + ".hex";

struct Counts {
  int passed = 0, unverified = 0, failed = 0;  // passed: verified
};

// What the test expects, per station: program runs per local hour, all of
// them, and failures per message.
struct Expected {
  std::map<QString, std::map<qint64, Counts>> hours;
  std::map<QString, Counts> all;
  std::map<QString, std::map<QString, int>> failures;
};

const char* const Messages[] = {"Błąd sprawdzenia. (first block that differs: 00400–0047F)",
                                "Mikrokontroler nie odpowiada.", "Układ nie skasowany w adresie: 01000"};

QString HourText(qint64 wall) {
  return QDateTime::fromMSecsSinceEpoch(wall, QTimeZone::utc()).toString("yyyy-MM-dd HH:mm");
}

// A run of external tools; their output, or a failure naming what went wrong.
struct Tool {
  int exitCode = -1;
  QByteArray out, err;
};

Tool RunTool(const QString& program, const QStringList& args, int timeoutMs = 90000) {
  QProcess process;
  process.start(program, args);
  Tool tool;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    tool.err = "did not finish";
    return tool;
  }
  tool.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  tool.out = process.readAllStandardOutput();
  tool.err = process.readAllStandardError();
  return tool;
}

struct Word {
  int page;
  double xMin, xMax;
  QString text;
};

}  // namespace

class TestCliReportLooks : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void pageNeedsNothingBesideIt();
  void chartsAndTablesHoldTheLogs();
  void printedPageIsA4WithNothingCut();
  void pdfHasAPagePerStationAndTheNumbers();

 private:
  void WriteLogs();
  Tool Chromium(const QStringList& args);
  QList<Word> Words(const QString& pdf);
  QString PageText(const QString& pdf, int page);
  int Pages(const QString& pdf);

  CliScratch cli_{YELKISP_CLI_PATH};
  QTemporaryDir profile_;
  QString chromium_;
  Expected expected_;
  QString dom_;
};

// Two stations, 260 program runs each over seven hours, one in eleven
// failing; sixty files, one of them with a very long name. Every third of
// the runs 100 to 179 (some two hours) is programmed without a verify.
void TestCliReportLooks::WriteLogs() {
  const qint64 start = QDateTime(QDate(2026, 5, 4), QTime(5, 40), QTimeZone::utc()).toMSecsSinceEpoch();
  quint64 serial = 1000;
  for (const QString station : {"line-1", "line-2"}) {
    QByteArray log;
    for (int i = 0; i < 260; ++i) {
      const qint64 time = start + qint64(i) * 97000 + (station == "line-2" ? 3600000 : 0);
      const bool ok = (i * 7 + station.size()) % 11 != 0;
      const bool verify = !(i >= 100 && i < 180 && i % 3 == 0);
      const QString message = ok ? "Układ zaprogramowany." : Messages[i % 3];
      const QString file = i % 13 == 0 ? LongFile : QString("/srv/line/f-%1.hex").arg(i % 60, 2, 10, QChar('0'));
      QJsonObject line{{"time", QDateTime::fromMSecsSinceEpoch(time, QTimeZone::utc()).toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z"},
                       {"port", "/dev/ttyUSB0"}, {"chip", "W78E58B"}, {"file", file}, {"sum", "0000"}, {"crc", "0000"},
                       {"serial", qint64(++serial)},
                       {"steps", verify ? QJsonArray{"erase", "program", "verify"} : QJsonArray{"erase", "program"}},
                       {"ok", ok}, {"message", message}, {"seconds", 9.5}};
      log += QJsonDocument(line).toJson(QJsonDocument::Compact) + "\n";
      for (Counts* counts : {&expected_.hours[station][(time + ZoneMs) / HourMs * HourMs], &expected_.all[station]})
        (!ok ? counts->failed : verify ? counts->passed : counts->unverified) += 1;
      if (!ok) ++expected_.failures[station][message];
    }
    cli_.Write(station + ".jsonl", log);
  }
}

void TestCliReportLooks::initTestCase() {
  QVERIFY(cli_.IsValid());
  QVERIFY(profile_.isValid());
  chromium_ = QStandardPaths::findExecutable("chromium");
  QVERIFY2(!chromium_.isEmpty(), "chromium is missing (Debian package chromium, in scripts/debian-packages.txt)");
  QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext is missing (poppler-utils)");
  WriteLogs();
  // No display and no platform chosen: the command draws offscreen itself.
  CliInput input;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) input.environment.remove(name);
  input.environment.insert("TZ", "XST-2");
  const CliRun run = cli_.Run({"report", "--log", cli_.Path("line-1.jsonl"), "--log", cli_.Path("line-2.jsonl"),
                               "--html", cli_.Path("shift.html"), "--pdf", cli_.Path("shift.pdf")},
                              input);
  QVERIFY2(run.exitCode == 0, run.err);
  QVERIFY2(!run.err.contains("damaged"), run.err);
  QCOMPARE(run.out, QByteArray());
  const Tool dom = Chromium({"--dump-dom", QUrl::fromLocalFile(cli_.Path("shift.html")).toString()});
  QVERIFY2(dom.exitCode == 0, dom.err);
  dom_ = QString::fromUtf8(dom.out);
  QVERIFY2(dom_.contains("<section class=\"station\""), dom.err);
}

// Headless Chromium from Debian, with a profile of its own and every
// connection refused: nothing the page might fetch could load.
Tool TestCliReportLooks::Chromium(const QStringList& args) {
  QStringList all = {"--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile_.path(),
                     "--proxy-server=socks5://127.0.0.1:9", "--host-resolver-rules=MAP * ~NOTFOUND"};
  if (::geteuid() == 0) all << "--no-sandbox";
  return RunTool(chromium_, all + args);
}

int TestCliReportLooks::Pages(const QString& pdf) {
  const Tool info = RunTool("pdfinfo", {pdf});
  const auto match = QRegularExpression(R"(\nPages:\s+(\d+))").match(QString::fromUtf8(info.out));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString TestCliReportLooks::PageText(const QString& pdf, int page) {
  return QString::fromUtf8(RunTool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}).out);
}

// Every word of the PDF with its page and where it lies across the page.
QList<Word> TestCliReportLooks::Words(const QString& pdf) {
  const QString xml = QString::fromUtf8(RunTool("pdftotext", {"-bbox", pdf, "-"}).out);
  QList<Word> words;
  int page = 0;
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  for (auto it = tag.globalMatch(xml); it.hasNext();) {
    const auto match = it.next();
    if (match.captured(0).startsWith("<page")) ++page;
    else words.push_back({page, match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3)});
  }
  return words;
}

// No script, no style sheet, picture or font from elsewhere: the page is
// whole in itself (the SVG's namespaces are names, not addresses).
void TestCliReportLooks::pageNeedsNothingBesideIt() {
  QString page = QString::fromUtf8(cli_.Read("shift.html"));
  QVERIFY(page.startsWith("<!DOCTYPE html>"));
  page.remove(QRegularExpression(R"(xmlns(:\w+)?="[^"]*")"));
  page.remove("url(#");  // the SVG's own gradients
  for (const char* reference : {"src=", "href=", "url(", "@import", "<script", "<link", "<img", "http:", "https:"})
    QVERIFY2(!page.contains(reference, Qt::CaseInsensitive), reference);
  QCOMPARE(page.count("<svg"), 6);
}

// Per station, read from the DOM Chromium made of the page: a green bar for
// each hour that had a chip pass verified, a blue one (the station's tile
// of an unverified chip) for each that had one programmed without a verify
// and a red one for each that had one fail (the swatches of the chart's
// legend give the colours), a point for each hour with a chip, a bar per
// message; the hours' table, the station's counts and the stations' table
// hold the counts, the unverified apart from the passed.
void TestCliReportLooks::chartsAndTablesHoldTheLogs() {
  const QStringList sections = dom_.split("<section ");
  QCOMPARE(sections.size(), 4);  // before, the summary, two stations
  for (const QString& section : sections.mid(2)) {
    const QString station = QRegularExpression(R"re(^class="station" data-station="([^"]+)")re").match(section).captured(1);
    QVERIFY2(expected_.hours.count(station), qPrintable(station));
    const auto& hours = expected_.hours.at(station);
    const auto figure = [&](const QString& name) {
      const qsizetype from = section.indexOf("data-chart=\"" + name + "\"");
      return from < 0 ? QString() : section.mid(from, section.indexOf("</figure>", from) - from);
    };
    // Bars of a colour: the rects in the groups drawn in it.
    const auto bars = [](const QString& chart, const QString& colour) {
      int count = 0;
      for (const QString& group : chart.split("<g ").mid(1))
        if (group.startsWith("fill=\"" + colour + "\"")) count += int(group.left(group.indexOf("</g>")).count("<rect"));
      return count;
    };
    const auto swatches = [](const QString& chart) {
      QStringList colours;
      static const QRegularExpression swatch(
          R"re(class="swatch" style="background:\s*(?:rgb\((\d+), (\d+), (\d+)\)|(#\w+)))re");
      for (auto it = swatch.globalMatch(chart); it.hasNext();) {
        const auto m = it.next();
        colours << (m.captured(4).isEmpty()
                        ? QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).name()
                        : m.captured(4));
      }
      return colours;
    };
    const QString chips = figure("chips");
    const QStringList chipColours = swatches(chips);
    QCOMPARE(chipColours.size(), 3);
    QCOMPARE(chipColours[1], QString("#1565c0"));
    int passedHours = 0, unverifiedHours = 0, failedHours = 0;
    for (const auto& [hour, counts] : hours) {
      passedHours += counts.passed > 0;
      unverifiedHours += counts.unverified > 0;
      failedHours += counts.failed > 0;
    }
    QCOMPARE(bars(chips, chipColours[0]), passedHours);
    QCOMPARE(bars(chips, chipColours[1]), unverifiedHours);
    QCOMPARE(bars(chips, chipColours[2]), failedHours);
    QVERIFY(failedHours > 2);
    QVERIFY(unverifiedHours > 1 && unverifiedHours < int(hours.size()));
    QCOMPARE(int(figure("yield").count("<circle")), int(hours.size()));
    const QString failures = figure("failures");
    QCOMPARE(bars(failures, swatches(failures).value(0)), int(expected_.failures.at(station).size()));
    for (const auto& [hour, counts] : hours) {
      const QString row =
          QString(R"(<tr><td class="t">%1</td><td class="n">%2</td><td class="n">%3</td><td class="n">%4</td>)")
              .arg(HourText(hour)).arg(counts.passed).arg(counts.unverified).arg(counts.failed);
      QVERIFY2(section.contains(row), qPrintable(station + ": " + row));
    }
    const Counts& all = expected_.all.at(station);
    // The yield of the chips programmed without an error, the unverified too.
    const double yield = 100.0 * (all.passed + all.unverified) / (all.passed + all.unverified + all.failed);
    const QString said = QString("<p>passed: %1, not verified: %2, failed: %3, yield: %4 %</p>")
                             .arg(all.passed).arg(all.unverified).arg(all.failed).arg(yield, 0, 'f', 1);
    QVERIFY2(section.contains(said), qPrintable(station + ": " + said));
    const QString stationRow =
        QString(R"(<tr><td class="w">%1</td><td class="n">%2</td><td class="n">%3</td><td class="n">%4</td>)")
            .arg(station).arg(all.passed).arg(all.unverified).arg(all.failed);
    QVERIFY2(sections[1].contains(stationRow), qPrintable(stationRow));
  }
}

// Printed by Chromium: A4, each station's section on pages of its own, no
// word past the margins (the long file name wraps), and the program runs'
// table, longer than a page, repeats its heads on every page it is on.
void TestCliReportLooks::printedPageIsA4WithNothingCut() {
  const QString pdf = cli_.Path("printed.pdf");
  const Tool print = Chromium({"--no-pdf-header-footer", "--print-to-pdf=" + pdf,
                               QUrl::fromLocalFile(cli_.Path("shift.html")).toString()});
  QVERIFY2(print.exitCode == 0, print.err);
  const int pages = Pages(pdf);
  QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
  QVERIFY(RunTool("pdfinfo", {pdf}).out.contains("(A4)"));
  const QList<Word> words = Words(pdf);
  QVERIFY(words.size() > 500);
  for (const Word& word : words)
    QVERIFY2(word.xMin >= 30 && word.xMax <= 595 - 30,
             qPrintable(QString("page %1: %2 at %3–%4").arg(word.page).arg(word.text).arg(word.xMin).arg(word.xMax)));
  int stationPages[2] = {0, 0};
  for (int page = 1; page <= pages; ++page) {
    const QString text = PageText(pdf, page);
    const bool one = text.contains("Station line-1"), two = text.contains("Station line-2");
    QVERIFY2(!(one && two), qPrintable(QString::number(page)));
    if (one) stationPages[0] = page;
    if (two) stationPages[1] = page;
    // A page with rows of the program runs (by their chip) or of the serial
    // numbers (by their runs of numbers) has that table's heads.
    if (!one && !two && text.contains(QRegularExpression(R"(/srv/line/f-\d\d.hex\s+W78E58B)")))
      QVERIFY2(text.contains(QRegularExpression(R"((^|\n)\s*file\s+chip\s+passed\s+not verified\s+failed\s+first serial)")), qPrintable(text));
    if (!one && !two && text.contains(QRegularExpression(R"(/srv/line/f-\d\d.hex\s+\d+\s+\d+, \d+)")))
      QVERIFY2(text.contains(QRegularExpression(R"((^|\n)\s*file\s+numbers\s+runs of numbers)")), qPrintable(text));
  }
  QVERIFY(stationPages[0] > 1 && stationPages[1] > stationPages[0]);
  QString all;
  for (const Word& word : words) all += word.text;
  QVERIFY2(all.contains(QString(120, 'q')), "the long file name is not whole");
}

// The PDF of --pdf: the stations on pages of their own, their hours'
// counts as the logs have them, nothing past the margins.
void TestCliReportLooks::pdfHasAPagePerStationAndTheNumbers() {
  const QString pdf = cli_.Path("shift.pdf");
  const int pages = Pages(pdf);
  QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
  for (const Word& word : Words(pdf))
    QVERIFY2(word.xMin >= 30 && word.xMax <= 595 - 30, qPrintable(QString("page %1: %2").arg(word.page).arg(word.text)));
  for (const auto& [station, hours] : expected_.hours) {
    int found = 0;
    for (int page = 2; page <= pages && !found; ++page)
      if (PageText(pdf, page).contains("Station " + station)) found = page;
    QVERIFY2(found, qPrintable(station));
    const QString text = PageText(pdf, found);
    QVERIFY2(!text.contains(station == "line-1" ? "Station line-2" : "Station line-1"), qPrintable(text));
    for (const auto& [hour, counts] : hours) {
      const QRegularExpression row(QRegularExpression::escape(HourText(hour)) + QString(R"(\s+%1\s+%2\s+%3\s)").arg(counts.passed).arg(counts.unverified).arg(counts.failed));
      QVERIFY2(row.match(text).hasMatch(), qPrintable(station + " " + HourText(hour) + "\n" + text));
    }
  }
}

QTEST_GUILESS_MAIN(TestCliReportLooks)
#include "tst_cli_report_looks.moc"
