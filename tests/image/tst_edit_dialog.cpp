// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The cell edit dialog and the hex-field rule that all dialogs share.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "dialog_input.h"
#include "common/number_text.h"
#include "dialog_session.h"
#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "image/image_document.h"
#include "image/image_sums.h"
#include "ui/spin_button.h"
#include "message_box_closer.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::ChipSession;
using yelk::test::MessageBoxCloser;
using yelk::test::TypeOver;
using yelk::test::ShowActive;

namespace {

void SelectCell(TFormularz& w, int column, int row) {
  Tablica(w)->setCurrentIndex(Tablica(w)->model()->index(row - 1, column));
}

QString SumPanel(const TFormularz& w) { return QString::fromStdString(SumText(ComputeImageSums(Image(w)))); }

}  // namespace

class TestEditDialog : public QObject {
  Q_OBJECT
 private slots:
  void rule_data();
  void rule();
  void activationAfterMessage();
  void activationInLastCharacterCell();
  void spin_data();
  void spin();
  void spinActsOncePerPress();
  void write_data();
  void write();
  void characterField();
  void emptiedValueRefilledOnActivation();
  void onItsOwnWithADocument();
};

void TestEditDialog::rule_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("pasted");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QString>("after");
  const QStringList none;
  const QStringList format{"Data format error !"};
  const QStringList range{"Adress out of range !"};
  QTest::newRow("letter G in the address") << 1 << "EditDialog" << "AdresEdit" << "00010" << "G" << false << format
                                           << "00010";
  QTest::newRow("1FFFF on a 64 KiB chip: the fifth digit") << 1 << "EditDialog" << "AdresEdit" << "" << "1FFFF"
                                                           << false << range << "1FFF";
  QTest::newRow("1FFFF on the 128 KiB chip") << 6 << "EditDialog" << "AdresEdit" << "" << "1FFFF" << false << none
                                             << "1FFFF";
  QTest::newRow("typed letters in upper case") << 1 << "EditDialog" << "AdresEdit" << "" << "abc" << false << none
                                               << "ABC";
  QTest::newRow("1X pasted into the new value: one message") << 1 << "EditDialog" << "NewEdit" << "FF" << "1X"
                                                             << true << format << "FF";
  QTest::newRow("fill value G") << 1 << "FillDialog" << "FillDataHex" << "FF" << "G" << false << format << "FF";
  QTest::newRow("fill start above a 32 KiB chip") << 3 << "FillDialog" << "FillStart" << "" << "08000" << false
                                                  << range << "0800";
  QTest::newRow("blank in the fill stop") << 1 << "FillDialog" << "FillStop" << "00010" << " " << true << format
                                          << "00010";
  QTest::newRow("fill stop at the chip's end") << 3 << "FillDialog" << "FillStop" << "" << "07FFF" << false << none
                                               << "07FFF";
}

// On a hidden dialog, so that no activation follows the message.
void TestEditDialog::rule() {
  QFETCH(int, chip);
  QFETCH(QString, dialog);
  QFETCH(QString, field);
  QFETCH(QString, before);
  QFETCH(QString, typed);
  QFETCH(bool, pasted);
  QFETCH(QStringList, messages);
  QFETCH(QString, after);
  ChipSession s(chip);
  auto* edit = (*s.window).findChild<QDialog*>(dialog)->findChild<QLineEdit*>(field);
  QVERIFY(edit);
  edit->setText(before);
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  edit->selectAll();
  if (pasted)
    edit->insert(typed);
  else
    QTest::keyClicks(edit, typed);
  QCOMPARE(closer.Texts(), messages);
  QCOMPARE(edit->text(), after);
}

// Closing the message activates the dialog again, which takes the address
// from the grid's selected cell: not merely the text put back.
void TestEditDialog::activationAfterMessage() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  w.Document().SetByte(0x25, 0x5A);
  SelectCell(w, 6, 3);  // address 0x25
  ShowActive(EditDialog(w));
  TypeOver(EditDialog(w)->AdresEdit, "10");
  QCOMPARE(EditDialog(w)->EditAddress, 0x10u);
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  QTest::keyClicks(EditDialog(w)->AdresEdit, "G");
  QCOMPARE(closer.Texts(), QStringList{"Data format error !"});
  QTRY_COMPARE(EditDialog(w)->AdresEdit->text(), QStringLiteral("00025"));
  QCOMPARE(EditDialog(w)->EditAddress, 0x25u);
  QCOMPARE(EditDialog(w)->CurrentEdit->text(), QStringLiteral("5A"));
  QTest::qWait(100);
  QCOMPARE(closer.Count(), 1);
}

// The character cell of the last row names a byte past the chip: the
// activation takes the chip's last byte, without a message.
void TestEditDialog::activationInLastCharacterCell() {
  ChipSession s(3);
  TFormularz& w = *s.window;
  SelectCell(w, 17, 2048);
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  ShowActive(EditDialog(w));
  QCOMPARE(EditDialog(w)->AdresEdit->text(), QStringLiteral("07FFF"));
  QCOMPARE(EditDialog(w)->EditAddress, 0x7FFFu);
  QTest::qWait(100);
  QCOMPARE(closer.Count(), 0);
}

void TestEditDialog::spin_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<QString>("before");
  QTest::addColumn<bool>("emptied");
  QTest::addColumn<bool>("up");
  QTest::addColumn<int>("button");
  QTest::addColumn<QString>("after");
  QTest::newRow("up at the limit rewrites five digits") << 3 << "7FFF" << false << true << int(Qt::LeftButton)
                                                        << "07FFF";
  QTest::newRow("up at the 128 KiB limit") << 6 << "1FFFF" << false << true << int(Qt::LeftButton) << "1FFFF";
  QTest::newRow("down at zero") << 1 << "0" << false << false << int(Qt::LeftButton) << "00000";
  QTest::newRow("up one") << 1 << "00010" << false << true << int(Qt::LeftButton) << "00011";
  QTest::newRow("down one, right button") << 1 << "00010" << false << false << int(Qt::RightButton) << "0000F";
  QTest::newRow("emptied field steps from its value") << 1 << "00010" << true << true << int(Qt::LeftButton)
                                                      << "00011";
}

void TestEditDialog::spin() {
  QFETCH(int, chip);
  QFETCH(QString, before);
  QFETCH(bool, emptied);
  QFETCH(bool, up);
  QFETCH(int, button);
  QFETCH(QString, after);
  ChipSession s(chip);
  TFormularz& w = *s.window;
  EditDialog(w)->AdresEdit->setText(before);
  if (emptied) EditDialog(w)->AdresEdit->clear();
  SpinButton* spin = up ? EditDialog(w)->SpeedButton1 : EditDialog(w)->SpeedButton2;
  QTest::mousePress(spin, Qt::MouseButton(button));
  QCOMPARE(EditDialog(w)->AdresEdit->text(), after);
  QCOMPARE(EditDialog(w)->EditAddress, after.toUInt(nullptr, 16));
  QTest::mouseRelease(spin, Qt::MouseButton(button));
}

void TestEditDialog::spinActsOncePerPress() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  EditDialog(w)->AdresEdit->setText("00010");
  QTest::mousePress(EditDialog(w)->SpeedButton1, Qt::LeftButton);
  QTest::qWait(700);
  QTest::mouseRelease(EditDialog(w)->SpeedButton1, Qt::LeftButton);
  QCOMPARE(EditDialog(w)->AdresEdit->text(), QStringLiteral("00011"));
}

void TestEditDialog::write_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("byte");
  QTest::addColumn<QString>("rowText");  // the character cell of row 2
  QTest::addColumn<QString>("currentAscii");
  QTest::addColumn<QString>("newEdit");
  const QString erased(16, QChar(0x02D9));
  QTest::newRow("zero: dot in the row, empty current character")
      << "00" << 0x00 << erased.left(2) + "." + erased.mid(3) << "" << "00";
  QTest::newRow("A becomes 0A") << "A" << 0x0A << erased.left(2) + QChar(0x0A) + erased.mid(3) << "\n" << "0A";
}

void TestEditDialog::write() {
  QFETCH(QString, typed);
  QFETCH(int, byte);
  QFETCH(QString, rowText);
  QFETCH(QString, currentAscii);
  QFETCH(QString, newEdit);
  ChipSession s(1);
  TFormularz& w = *s.window;
  SelectCell(w, 1, 1);
  EditDialog(w)->AdresEdit->setText("00012");
  TypeOver(EditDialog(w)->NewEdit, typed);
  QSignalSpy changed(Tablica(w)->model(), &QAbstractItemModel::dataChanged);
  QTest::mouseClick(EditDialog(w)->KlawiszSet, Qt::LeftButton);
  QCOMPARE(int(Image(w).Buffer[0x12]), byte);
  QCOMPARE(CellText(w, 3, 2), QString::fromStdString(Hex2(std::uint8_t(byte))));
  QCOMPARE(CellText(w, 17, 2), rowText);
  // One update of that row, which the view repaints; the selection stays.
  QCOMPARE(changed.size(), 1);
  QCOMPARE(changed[0][0].toModelIndex().row(), 1);
  QCOMPARE(changed[0][1].toModelIndex().row(), 1);
  QCOMPARE(Tablica(w)->currentIndex(), Tablica(w)->model()->index(0, 1));
  QCOMPARE(Panels(w)[1]->text(), SumPanel(w));
  QCOMPARE(EditDialog(w)->CurrentEdit->text(), QString::fromStdString(Hex2(std::uint8_t(byte))));
  QCOMPARE(EditDialog(w)->CurrentAscii->text(), currentAscii);
  QCOMPARE(EditDialog(w)->NewEdit->text(), newEdit);
}

// A typed character becomes the hex value; emptying either field empties the
// other and disables "Wpisz".
void TestEditDialog::characterField() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  EditDialog(w)->AdresEdit->setText("00020");
  TypeOver(EditDialog(w)->NewAscii, "A");
  QCOMPARE(EditDialog(w)->NewEdit->text(), QStringLiteral("41"));
  EditDialog(w)->NewAscii->selectAll();
  QTest::sendKeyEvent(QTest::Click, EditDialog(w)->NewAscii, Qt::Key_unknown, QStringLiteral("ą"), Qt::NoModifier);
  QCOMPARE(EditDialog(w)->NewEdit->text(), QStringLiteral("B9"));
  QTest::mouseClick(EditDialog(w)->KlawiszSet, Qt::LeftButton);
  QCOMPARE(int(Image(w).Buffer[0x20]), 0xB9);
  TypeOver(EditDialog(w)->NewAscii, "");
  QCOMPARE(EditDialog(w)->NewEdit->text(), QString());
  QVERIFY(!EditDialog(w)->KlawiszSet->isEnabled());
  TypeOver(EditDialog(w)->NewEdit, "7");
  QCOMPARE(EditDialog(w)->NewAscii->text(), QStringLiteral("\x07"));
  QVERIFY(EditDialog(w)->KlawiszSet->isEnabled());
  TypeOver(EditDialog(w)->NewEdit, "");
  QCOMPARE(EditDialog(w)->NewAscii->text(), QString());
  QVERIFY(!EditDialog(w)->KlawiszSet->isEnabled());
}

void TestEditDialog::emptiedValueRefilledOnActivation() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  w.Document().SetByte(0, 0x00);
  SelectCell(w, 1, 1);
  ShowActive(&w);
  ShowActive(EditDialog(w));
  TypeOver(EditDialog(w)->NewEdit, "");
  EditDialog(w)->hide();
  ShowActive(EditDialog(w));
  QCOMPARE(EditDialog(w)->NewEdit->text(), QStringLiteral("00"));
  QCOMPARE(EditDialog(w)->NewAscii->text(), QStringLiteral("."));
  QCOMPARE(EditDialog(w)->CurrentAscii->text(), QStringLiteral("."));
  QVERIFY(EditDialog(w)->KlawiszSet->isEnabled());
}

// No window: the dialog shows the address it is given, writes through the
// document, and follows the document's chip by itself.
void TestEditDialog::onItsOwnWithADocument() {
  ImageDocument document;
  document.SelectChip(1);
  document.Clear();
  document.SetByte(0xFFF0, 0x5A);
  TEditDialog dialog(document, [] { return 0u; }, nullptr);
  dialog.ShowAddress(0xFFF0);
  QCOMPARE(dialog.AdresEdit->text(), QStringLiteral("0FFF0"));
  QCOMPARE(dialog.CurrentEdit->text(), QStringLiteral("5A"));
  QCOMPARE(dialog.CurrentAscii->text(), QStringLiteral("Z"));
  QSignalSpy written(&document, &ImageDocument::BytesChanged);
  dialog.NewEdit->setText(QStringLiteral("41"));
  QTest::mouseClick(dialog.KlawiszSet, Qt::LeftButton);
  QCOMPARE(int(document.Image().Buffer[0xFFF0]), 0x41);
  QCOMPARE(written.size(), 1);
  QCOMPARE(written[0][0].toUInt(), 0xFFF0u);
  QCOMPARE(written[0][1].toUInt(), 0xFFF0u);
  document.SelectChip(3);  // 32 KiB: the address comes back to the chip's last one
  QCOMPARE(dialog.AdresEdit->text(), QStringLiteral("07FFF"));
}

QTEST_MAIN(TestEditDialog)
#include "tst_edit_dialog.moc"
