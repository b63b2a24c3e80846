// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the chip from the main window: the grid, the checksums, the chip
// panel and the edit and fill dialogs follow; the image itself is kept.
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "com_ports.h"
#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "image/image_sums.h"
#include "modal_script.h"
#include "settings_file.h"
#include "window_session.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::ModalScript;
using yelk::test::WindowSession;

namespace {

// Checks what the main window shows after a chip is picked in its device dialog. The three tests
// each open a WindowSession whose settings name a starting chip, seed dialog fields or image
// bytes, and then go through Choose. Choose queues its scripted answer before Run, because the
// answer has to be waiting when the dialog opens, and then verifies that it was used and that no
// message appeared. The tests then compare panels, grid and dialog fields with the image.
void Choose(TFormularz& window, const QString& radio, const QString& button = "OKBtn") {
  ModalScript script;
  script.Then(ModalScript::Click(button, radio));
  Run(window, "Selectdevice1");
  QCOMPARE(script.AnswersLeft(), 0);
  QVERIFY(script.MessageTexts().isEmpty());
}

}  // namespace

// Qt Test runs the private slots by name, and choose_data supplies the rows for choose.
class TestChipSelection : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void choose_data();
  void choose();
  void cancelChangesNothing();
  void upperBytesComeBack();
};

void TestChipSelection::initTestCase() {
  PortsToNowhere();
}

// From chip `from`, with the edit dialog's address at `address` and the fill
// stop at 00123, choose `radio`.
void TestChipSelection::choose_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("radio");
  QTest::addColumn<QString>("panel");
  // One header row plus one row per 16 bytes: a last address of 07FFF gives 0x8000 / 16 + 1 =
  // 2049.
  QTest::addColumn<int>("rows");
  QTest::addColumn<QString>("lastRowLabel");
  QTest::addColumn<QString>("addressAfter");
  QTest::addColumn<QString>("fillStop");
  // 1FFF0 lies past 07FFF and becomes 07FFF itself; cutting off its high bits would give 07FF0
  // instead.
  QTest::newRow("W77E532 to W78E58B pulls the address in")
      << 6 << "1FFF0" << "radio3" << "Układ: W78E58B" << 2049 << " 07FF0" << "07FFF" << "07FFF";
  QTest::newRow("address in range is kept") << 6 << "00010" << "radio3" << "Układ: W78E58B" << 2049 << " 07FF0"
                                            << "00010" << "07FFF";
  // The last address counts as in range. Chip 1 is chosen again here, and the fill stop still
  // moves from 00123 to 0FFFF.
  QTest::newRow("address at the last one is kept") << 1 << "0FFFF" << "radio1" << "Układ: W78E516B" << 4097
                                                   << " 0FFF0" << "0FFFF" << "0FFFF";
  QTest::newRow("W78LE516 shows its B") << 3 << "07FFF" << "radio2" << "Układ: W78LE516B" << 4097 << " 0FFF0"
                                        << "07FFF" << "0FFFF";
  // A larger chip leaves the address alone but raises the fill stop to its own last address.
  QTest::newRow("to W77E532") << 1 << "0ABCD" << "radio6" << "Układ: W77E532" << 8193 << " 1FFF0" << "0ABCD"
                              << "1FFFF";
}

void TestChipSelection::choose() {
  QFETCH(int, from);
  QFETCH(QString, address);
  QFETCH(QString, radio);
  QFETCH(QString, panel);
  QFETCH(int, rows);
  QFETCH(QString, lastRowLabel);
  QFETCH(QString, addressAfter);
  QFETCH(QString, fillStop);
  const QByteArray settings = SettingsFile(0, from);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  // A byte in every chip's range and one only the large chip holds.
  w.Document().SetByte(0x10, 0x01);
  w.Document().SetByte(0x1FFF0, 0x02);
  Find<QLineEdit>(*EditDialog(w), "AdresEdit")->setText(address);
  // 00123 fits every chip, so a changed stop shows that it is set anew and not merely limited.
  Find<QLineEdit>(*FillDialog(w), "FillStop")->setText("00123");
  Choose(w, radio);
  QCOMPARE(Panels(w)[0]->text(), panel);
  QCOMPARE(GridRowCount(w), rows);
  QCOMPARE(CellText(w, 0, rows - 1), lastRowLabel);
  // Row 0 is the header and row 1 starts at 00000, so row 2, column 1 is address 0x10.
  QCOMPARE(CellText(w, 1, 2), QStringLiteral("01"));
  QCOMPARE(Panels(w)[1]->text(), QString::fromStdString(SumText(ComputeImageSums(Image(w)))));
  QCOMPARE(Panels(w)[2]->text(), QString::fromStdString(CrcText(ComputeImageSums(Image(w)))));
  QCOMPARE(Find<QLineEdit>(*EditDialog(w), "AdresEdit")->text(), addressAfter);
  QCOMPARE(Find<QLineEdit>(*FillDialog(w), "FillStop")->text(), fillStop);
}

void TestChipSelection::cancelChangesNothing() {
  const QByteArray settings = SettingsFile(0, 6);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  // This address would turn into 07FFF if the cancelled choice of radio3 took effect.
  Find<QLineEdit>(*EditDialog(w), "AdresEdit")->setText("1FFF0");
  Find<QLineEdit>(*FillDialog(w), "FillStop")->setText("00123");
  const QString sum = Panels(w)[1]->text();
  Choose(w, "radio3", "CancelBtn");
  QCOMPARE(Image(w).DeviceIndex, 6);
  QCOMPARE(Image(w).LastAddress, 0x1FFFFu);
  QCOMPARE(GridRowCount(w), 8193);
  QCOMPARE(Panels(w)[0]->text(), QStringLiteral("Układ: W77E532"));
  QCOMPARE(Panels(w)[1]->text(), sum);
  QCOMPARE(Find<QLineEdit>(*EditDialog(w), "AdresEdit")->text(), QStringLiteral("1FFF0"));
  QCOMPARE(Find<QLineEdit>(*FillDialog(w), "FillStop")->text(), QStringLiteral("00123"));
}

void TestChipSelection::upperBytesComeBack() {
  const QByteArray settings = SettingsFile(0, 6);
  WindowSession s(&settings);
  TFormularz& w = *s.window;
  w.Document().SetByte(0x1FFF0, 0x5A);
  // Taken after SetByte, so that the sum includes 0x5A and can be matched once the large chip is
  // back.
  const QString bigSum = Panels(w)[1]->text();
  Choose(w, "radio3");
  QCOMPARE(Image(w).LastAddress, 0x7FFFu);
  QVERIFY(Panels(w)[1]->text() != bigSum);
  Choose(w, "radio6");
  QCOMPARE(Image(w).Buffer[0x1FFF0], 0x5A);
  // 0x1FFF0 / 16 is 0x1FFF, plus one for the header: the last of the 8193 rows.
  QCOMPARE(CellText(w, 1, 0x1FFF + 1), QStringLiteral("5A"));
  QCOMPARE(Panels(w)[1]->text(), bigSum);
}

QTEST_MAIN(TestChipSelection)
#include "tst_chip_selection.moc"
