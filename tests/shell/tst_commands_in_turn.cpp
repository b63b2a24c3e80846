// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A second chip command given while the first one's frame or reply is still
// on the line, against yelkisp-chipsim paced at 9600 baud: the chip sees no
// damaged or out-of-turn frame, and the second command's result is the true
// one. The runs go as far as the image's data ("Tylko bloki z danymi"), so
// that each takes about a second.
#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include "com_ports.h"
#include "modal_script.h"
#include "settings_file.h"
#include "sim_process.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;

namespace {

constexpr int RunMs = 30000;
constexpr int ChipBytes = 0x8000;  // W78E58B, chip 3
constexpr int DataBytes = 4 * 128;  // four blocks travel
const QByteArray SettingsCom1Chip3 = SettingsFile(1, 3);

// Every block different; the rest of the chip erased.
QByteArray Image() {
  QByteArray bytes(ChipBytes, '\xFF');
  for (int a = 0; a < DataBytes; ++a) bytes[a] = char(a * 7 + (a >> 7) + 1);
  return bytes;
}

// A chip that refuses to erase tells a reply to the erase frame from the
// reply to a program frame still on its way, which says "done".
enum class Chip { Erased, HoldsImage, RefusesErase };
enum class Flash { Image, Any };

}  // namespace

Q_DECLARE_METATYPE(Chip)
Q_DECLARE_METATYPE(Flash)

class TestCommandsInTurn : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void secondCommand_data();
  void secondCommand();

 private:
  QTemporaryDir m_config;
};

void TestCommandsInTurn::initTestCase() {
  PortsToNowhere(2);
  QVERIFY(m_config.isValid());
  qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

// The moment is counted from the first command's second block frame being
// queued: at 9600 baud a frame takes 142 ms to reach the chip, and its
// 134-byte reply as long again to come back.
void TestCommandsInTurn::secondCommand_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<bool>("abortFirst");  // Przerwij just before the second
  QTest::addColumn<QString>("second");
  QTest::addColumn<int>("moment");
  QTest::addColumn<Chip>("chip");
  QTest::addColumn<QString>("result");
  QTest::addColumn<Flash>("flash");
  const struct {
    const char* name;
    const char* first;
    bool abortFirst;
    const char* second;
    Chip chip;
    const char* result;
    Flash flash;
  } pairs[] = {
      {"Programuj twice", "Start1", false, "Start1", Chip::Erased, "Układ zaprogramowany.", Flash::Image},
      {"Porównaj twice", "Stop2", false, "Stop2", Chip::HoldsImage, "Wynik sprawdzenia pozytywny.", Flash::Image},
      {"Skasuj during Programuj", "Start1", false, "Erase1", Chip::RefusesErase,
       "Układ nie skasowany w adresie: 00000", Flash::Any},
      // Two blocks at most are programmed before the verify: it must fail.
      {"Porównaj during Programuj", "Start1", false, "Stop2", Chip::Erased, "Błąd sprawdzenia.", Flash::Any},
      {"Programuj right after Przerwij", "Start1", true, "Start1", Chip::Erased, "Układ zaprogramowany.",
       Flash::Image},
  };
  const struct {
    const char* name;
    int ms;
  } moments[] = {{"frame going out", 0}, {"frame half out", 70}, {"reply coming", 200}};
  for (const auto& pair : pairs)
    for (const auto& moment : moments)
      QTest::addRow("%s, %s", pair.name, moment.name)
          << QString(pair.first) << pair.abortFirst << QString(pair.second) << moment.ms << pair.chip
          << QString::fromUtf8(pair.result) << pair.flash;
}

void TestCommandsInTurn::secondCommand() {
  QFETCH(QString, first);
  QFETCH(bool, abortFirst);
  QFETCH(QString, second);
  QFETCH(int, moment);
  QFETCH(Chip, chip);
  QFETCH(QString, result);
  QFETCH(Flash, flash);
  QTemporaryDir files;
  const QByteArray image = Image();
  QStringList simArguments{"--chip", "3", "--baud", "9600"};
  if (chip == Chip::HoldsImage) {
    QFile fill(files.filePath("flash.bin"));
    QVERIFY(fill.open(QIODevice::WriteOnly) && fill.write(image) == image.size());
    simArguments << "--fill-file" << fill.fileName();
  }
  if (chip == Chip::RefusesErase) simArguments << "--status-for" << "6:8";
  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start(simArguments));
  qputenv("YELKISP_COM1", sim.device().toLocal8Bit());
  WindowSession s(&SettingsCom1Chip3);
  TFormularz& w = *s.window;
  for (int a = 0; a < ChipBytes; ++a) w.Document().SetByte(std::uint32_t(a), std::uint8_t(image[a]));
  QAction* dataBlocksOnly = Find<QAction>(w, "Datablocksonly1");
  if (!dataBlocksOnly->isChecked()) dataBlocksOnly->trigger();
  ModalScript boxes;

  Run(w, qPrintable(first));
  QTRY_VERIFY_WITH_TIMEOUT(Progress(w)->value() >= 500, RunMs);  // the second block's frame
  QTest::qWait(moment);
  if (abortFirst) Run(w, "Erase2");
  Run(w, qPrintable(second));
  QTRY_COMPARE_WITH_TIMEOUT(Komunikat(w)->text(), result, RunMs);
  QTest::qWait(100);  // nothing more comes
  QCOMPARE(Komunikat(w)->text(), result);
  QVERIFY(!Timer(w)->Enabled());
  QVERIFY(boxes.MessageTexts().isEmpty());

  QVERIFY(sim.stop());
  const auto report = sim.report();
  QCOMPARE(report.value("violations", 99), 0u);
  QCOMPARE(report.value("bad_frame_crc", 99), 0u);
  QCOMPARE(report.value("address_errors", 99), 0u);
  if (flash == Flash::Image) QCOMPARE(sim.dump(), image);
}

QTEST_MAIN(TestCommandsInTurn)
#include "tst_commands_in_turn.moc"
