// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A program or verify run sends the image as it was when the run began: a
// clear, a load, a fill or a chip change made while it runs changes the
// window's image, not the run. Against yelkisp-chipsim, paced so that the
// change lands in the middle of the run.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "com_ports.h"
#include "dialog_input.h"
#include "modal_script.h"
#include "settings_file.h"
#include "sim_process.h"
#include "test_files.h"
#include "window_session.h"

using namespace yelk;
using yelk::test::ModalScript;
using yelk::test::PortsToNowhere;
using yelk::test::SettingsFile;
using yelk::test::TypeOver;
using yelk::test::WriteAll;
using yelk::test::WindowSession;

namespace {

constexpr int RunMs = 60000;
constexpr int ChipBytes = 0x8000;  // W78E58B, chip 3
const QByteArray SettingsCom1Chip3 = SettingsFile(1, 3);

enum class Change { Clear, Load, Fill, Chip };

QByteArray Pattern(int size, int seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (int a = 0; a < size; ++a) bytes[a] = char(a * seed + (a >> 8));
  return bytes;
}

// Opens a binary file and takes the load dialog's defaults: the whole file.
void Load(TFormularz& window, const QString& path) {
  ModalScript script;
  script.Then(ModalScript::Click("OKBtn"));
  window.OpenFile(path);
  QCOMPARE(script.AnswersLeft(), 0);
  QVERIFY(script.MessageTexts().isEmpty());
}

void Trigger(TFormularz& window, const char* action) {
  QAction* command = window.findChild<QAction*>(QString::fromLatin1(action));
  QVERIFY(command);
  command->trigger();
}

// Changes the image as the user would, while a run goes on; `modals`
// answers the dialogs.
void ChangeImage(TFormularz& window, Change change, const QString& otherFile, ModalScript& modals) {
  switch (change) {
    case Change::Clear:
      Trigger(window, "Clear1");
      break;
    case Change::Load:
      modals.Then(ModalScript::Click("OKBtn"));
      window.OpenFile(otherFile);
      break;
    case Change::Fill: {
      Trigger(window, "FillBuffer");
      auto* dialog = window.findChild<QDialog*>("FillDialog");
      QVERIFY(dialog);
      TypeOver(dialog->findChild<QLineEdit*>("FillStart"), "00000");
      TypeOver(dialog->findChild<QLineEdit*>("FillStop"), "07FFF");
      TypeOver(dialog->findChild<QLineEdit*>("FillDataHex"), "55");
      dialog->findChild<QPushButton*>("KlawiszFill")->click();
      dialog->hide();
      break;
    }
    case Change::Chip:
      modals.Then(ModalScript::Click("OKBtn", "radio1"));  // the 64 KiB W78E516B
      Trigger(window, "Selectdevice1");
      break;
  }
}

}  // namespace

Q_DECLARE_METATYPE(Change)

class TestRunSnapshot : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void changeDuringRun_data();
  void changeDuringRun();
};

void TestRunSnapshot::initTestCase() {
  PortsToNowhere(2);
}

void TestRunSnapshot::changeDuringRun_data() {
  QTest::addColumn<bool>("verify");  // else program
  QTest::addColumn<Change>("change");
  for (bool verify : {false, true}) {
    const char* run = verify ? "Porównaj" : "Programuj";
    QTest::addRow("%s, Wyczyść", run) << verify << Change::Clear;
    QTest::addRow("%s, Otwórz", run) << verify << Change::Load;
    QTest::addRow("%s, Wypełnij", run) << verify << Change::Fill;
    QTest::addRow("%s, Wybierz układ", run) << verify << Change::Chip;
  }
}

void TestRunSnapshot::changeDuringRun() {
  QFETCH(bool, verify);
  QFETCH(Change, change);
  QTemporaryDir files;
  const QByteArray image = Pattern(ChipBytes, 7);
  const QString imageFile = files.filePath("image.bin"), otherFile = files.filePath("other.bin");
  QVERIFY(WriteAll(imageFile, image) && WriteAll(otherFile, Pattern(ChipBytes, 3)));

  SimProcess sim(YELKISP_CHIPSIM);
  QVERIFY(sim.start({"--chip", "3", "--baud", "460800"}));
  qputenv("YELKISP_COM1", sim.device().toLocal8Bit());
  WindowSession s(&SettingsCom1Chip3);
  TFormularz& w = *s.window;
  auto* message = w.findChild<QLineEdit*>("Komunikat");
  auto* progress = w.findChild<QProgressBar*>("Progress");
  QVERIFY(message && progress);
  Load(w, imageFile);
  if (verify) {
    Trigger(w, "Start1");
    QTRY_COMPARE_WITH_TIMEOUT(message->text(), QStringLiteral("Układ zaprogramowany."), RunMs);
  }

  ModalScript boxes;
  Trigger(w, verify ? "Stop2" : "Start1");
  QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 200, RunMs);
  ChangeImage(w, change, otherFile, boxes);
  QCOMPARE(boxes.AnswersLeft(), 0);
  // Still the same run: the change came in its middle.
  const QString running = QString::fromUtf8(verify ? "Porównywanie z zawartością bufora..." : "Programowanie...");
  QCOMPARE(message->text(), running);
  QTRY_VERIFY_WITH_TIMEOUT(message->text() != running, RunMs);
  QCOMPARE(message->text(), QString::fromUtf8(verify ? "Wynik sprawdzenia pozytywny." : "Układ zaprogramowany."));
  QVERIFY(boxes.MessageTexts().isEmpty());
  QVERIFY(boxes.Unanswered().isEmpty());
  QVERIFY(sim.stop());
  QCOMPARE(sim.dump(), image);
  QCOMPARE(sim.report().value("violations"), 0u);
}

QTEST_MAIN(TestRunSnapshot)
#include "tst_run_snapshot.moc"
