// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One chip's session against a simulated chip on a pty: its steps in turn,
// the steps started as the log keeps them, how each kind of end reads, and
// a stop part way that says where the chip was.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "production/chip_session.h"
#include "production_fixture.h"
#include "recording_view.h"

using namespace yelk;
using namespace yelk::test;
using production::ChipSession;
using production::ChipStep;

Q_DECLARE_METATYPE(std::vector<ChipStep>)

namespace {

const QString Verified = "Wynik sprawdzenia pozytywny.";

std::unique_ptr<ChipSession> SessionOn(const std::string& port, const MemoryImage& image, ChipLines& lines) {
  return std::make_unique<ChipSession>(port, std::make_unique<MemoryImage>(image), lines, nullptr);
}

QStringList Names(const std::vector<std::string>& steps) {
  QStringList names;
  for (const std::string& step : steps) names << QString::fromStdString(step);
  return names;
}

}  // namespace

class TestChipSession : public QObject {
  Q_OBJECT
 private slots:
  void stepsRunInTurn();
  void firstFailingStepEndsTheRun_data();
  void firstFailingStepEndsTheRun();
  void portThatDoesNotOpenEndsAtStart();
  void interruptSaysWhereTheChipWas();
};

// Erase, program and verify, each started by the end of the one before.
void TestChipSession::stepsRunInTurn() {
  Sims sims = StartSims(1);
  ChipLines lines;
  const MemoryImage image = ChipImage(0x300, 1);
  auto session = SessionOn(sims[0]->device().toStdString(), image, lines);
  QVERIFY(session->Open());
  int ended = 0;
  session->Start({production::EraseStep, production::ProgramStep, production::VerifyDataStep}, [&] { ++ended; });
  QVERIFY(!session->Ended());  // the steps run from the event loop
  QTRY_COMPARE_WITH_TIMEOUT(ended, 1, RoundLimitMs);
  QVERIFY(session->Succeeded());
  QCOMPARE(QString::fromStdString(session->Result()), Verified);
  QCOMPARE(QString::fromStdString(session->RecordedResult()), Verified);
  QCOMPARE(Names(session->StepsStarted()), QStringList({"erase", "program", "verify"}));
  QCOMPARE(lines.lines, QStringList({"Kasowanie...", "Układ skasowany.", "Programowanie...", "Układ zaprogramowany.",
                                     "Porównywanie z zawartością bufora...", Verified,
                                     "steps run: erase, program 00000–002FF, verify 00000–002FF"}));
  QVERIFY(session->Seconds() > 0);
  QVERIFY(!session->Interrupted());
  session.reset();
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->dump(), FlashOf(image));
}

void TestChipSession::firstFailingStepEndsTheRun_data() {
  QTest::addColumn<QStringList>("chip");  // the simulator's arguments
  QTest::addColumn<std::vector<ChipStep>>("steps");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QStringList>("started");
  QTest::addColumn<QString>("stepsRun");
  // A byte programming cannot clear: the verify names its block.
  QTest::newRow("verify differs") << QStringList{"--fill-file", "dirty"}
                                  << std::vector<ChipStep>{production::ProgramStep, production::VerifyStep}
                                  << "Błąd sprawdzenia. (first block that differs: 00080–000FF)"
                                  << QStringList{"program", "verify"} << "program 00000–002FF, verify 00000–07FFF";
  // The chip refuses the erase: program and verify are never started.
  QTest::newRow("erase fails") << QStringList{"--status-for", "6:8"}
                                 << std::vector<ChipStep>{production::EraseStep, production::ProgramStep,
                                                          production::VerifyDataStep}
                                 << "Układ nie skasowany w adresie: 00000" << QStringList{"erase"} << "erase";
}

void TestChipSession::firstFailingStepEndsTheRun() {
  QFETCH(QStringList, chip);
  QFETCH(std::vector<ChipStep>, steps);
  QFETCH(QString, result);
  QFETCH(QStringList, started);
  QFETCH(QString, stepsRun);
  QTemporaryDir dir;
  QByteArray dirty(0x8000, '\xFF');
  dirty[0x90] = 0;
  QFile fill(dir.filePath("dirty"));
  QVERIFY(fill.open(QIODevice::WriteOnly) && fill.write(dirty) == dirty.size());
  fill.close();
  chip.replaceInStrings(QRegularExpression("^dirty$"), fill.fileName());
  Sims sims = StartSims(1, chip);
  ChipLines lines;
  auto session = SessionOn(sims[0]->device().toStdString(), ChipImage(0x300, 2), lines);
  QVERIFY(session->Open());
  bool ended = false;
  session->Start(steps, [&] { ended = true; });
  QTRY_VERIFY_WITH_TIMEOUT(ended, RoundLimitMs);
  QVERIFY(!session->Succeeded());
  QCOMPARE(QString::fromStdString(session->Result()), result);
  QCOMPARE(Names(session->StepsStarted()), started);
  QCOMPARE(lines.lines.last(), "steps run: " + stepsRun);
}

// A port that does not open ends the chip inside Start, with the reason,
// and no step started.
void TestChipSession::portThatDoesNotOpenEndsAtStart() {
  QTemporaryDir dir;
  const std::string absent = dir.filePath("no-such-tty").toStdString();
  ChipLines lines;
  auto session = SessionOn(absent, ChipImage(0x100, 3), lines);
  QVERIFY(!session->Open());
  const std::string why = "Port szeregowy nie dostępny. (absent: no such device: " + absent + ")";
  QCOMPARE(QString::fromStdString(session->OpenError()), QString::fromStdString(why));
  int ended = 0;
  session->Start({production::EraseStep, production::ProgramStep}, [&] { ++ended; });
  QCOMPARE(ended, 1);
  QVERIFY(!session->Succeeded());
  QCOMPARE(QString::fromStdString(session->Result()), QString::fromStdString(why));
  QCOMPARE(QString::fromStdString(session->RecordedResult()), QString::fromStdString(why));
  QVERIFY(session->StepsStarted().empty());
  QCOMPARE(lines.lines, QStringList{"error: " + QString::fromStdString(why)});
}

// A chip that went silent while programming is stopped: it says where it
// was, the steps started are kept, and nothing more is sent to it.
void TestChipSession::interruptSaysWhereTheChipWas() {
  Sims sims = StartSims(1, {"--silence-after", "4"});
  ChipLines lines;
  auto session = SessionOn(sims[0]->device().toStdString(), ChipImage(0x800, 4), lines);
  QVERIFY(session->Open());
  bool ended = false;
  session->Start({production::EraseStep, production::ProgramStep, production::VerifyDataStep}, [&] { ended = true; });
  QTRY_VERIFY(lines.lines.contains("Programowanie..."));
  QTest::qWait(50);
  QVERIFY(!ended);
  session->Interrupt();
  QVERIFY(ended);
  QVERIFY(session->Interrupted());
  QVERIFY(!session->Succeeded());
  // The erase and three blocks were answered; the fourth of sixteen is out.
  QCOMPARE(QString::fromStdString(session->StoppedAt()), "Programowanie... 25%");
  QCOMPARE(QString::fromStdString(session->Result()), "Operacja przerwana.");
  QCOMPARE(Names(session->StepsStarted()), QStringList({"erase", "program"}));
  QTest::qWait(50);
  session.reset();
  QVERIFY(sims[0]->stop());
  QCOMPARE(sims[0]->report().value("frames"), 5u);
}

QTEST_GUILESS_MAIN(TestChipSession)
#include "tst_chip_session.moc"
