// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The cell edit dialog, on its own over an image document, and the hex-field
// rule that all dialogs share.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "dialog_input.h"
#include "dialog_rig.h"
#include "message_box_closer.h"
#include "ui/spin_button.h"

using namespace yelk;
using namespace yelk::test;

namespace {

// Takes the plain QDialog base, so that the same lookup serves the edit dialog and the fill
// dialog, which rule() chooses between by row.
QLineEdit* Field(const QDialog& dialog, const char* name) { return Named<QLineEdit>(dialog, name); }

}  // namespace

// Each test builds its own rig, so no address, byte or field text carries over from one test or
// row to the next. Qt Test pairs a slot with the "_data" slot of the same name and runs it once
// per row; QFETCH finds a column by its name and needs exactly the type given in addColumn.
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
  void showsAndFollowsTheDocument();
  void currentByteFollowsTheImage_data();
  void currentByteFollowsTheImage();
  void handlersTraced_data();
  void handlersTraced();
};

// "typed" replaces "before" in full, and "after" is the text then left in the field. "messages" is
// the complete list expected, so an empty list also states that no message came up.
void TestEditDialog::rule_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<bool>("fill");  // the fill dialog's field, else the edit dialog's
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("pasted");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QString>("after");
  const QStringList none;
  const QStringList format{"Data format error !"};
  const QStringList range{"Adress out of range !"};
  // The G replaces a selected 00010, yet the whole 00010 is expected back: refusing a character
  // has to restore the text it replaced, not just drop the character.
  QTest::newRow("letter G in the address") << 1 << false << "AdresEdit" << "00010" << "G" << false << format
                                           << "00010";
  // Typed digit by digit, 1, 1F, 1FF and 1FFF all lie within the last address FFFF. The fifth
  // digit makes 1FFFF, so only that one is refused, with one message, and 1FFF stays.
  QTest::newRow("1FFFF on a 64 KiB chip: the fifth digit") << 1 << false << "AdresEdit" << "" << "1FFFF" << false
                                                           << range << "1FFF";
  QTest::newRow("1FFFF on the 128 KiB chip") << 6 << false << "AdresEdit" << "" << "1FFFF" << false << none
                                             << "1FFFF";
  QTest::newRow("typed letters in upper case") << 1 << false << "AdresEdit" << "" << "abc" << false << none << "ABC";
  // A paste arrives as one change and is judged as a whole: the valid 1 is not kept, and FF comes
  // back.
  QTest::newRow("1X pasted into the new value: one message") << 1 << false << "NewEdit" << "FF" << "1X" << true
                                                             << format << "FF";
  QTest::newRow("fill value G") << 1 << true << "FillDataHex" << "FF" << "G" << false << format << "FF";
  // The same by keys on a chip that ends at 07FFF: 0800 still fits, while the last 0 would make
  // 08000, one past the end.
  QTest::newRow("fill start above a 32 KiB chip") << 3 << true << "FillStart" << "" << "08000" << false << range
                                                  << "0800";
  QTest::newRow("blank in the fill stop") << 1 << true << "FillStop" << "00010" << " " << true << format << "00010";
  // The limit is inclusive: 07FFF is the chip's last address and passes without a message.
  QTest::newRow("fill stop at the chip's end") << 3 << true << "FillStop" << "" << "07FFF" << false << none
                                               << "07FFF";
}

// On a hidden dialog, so that no activation follows the message.
void TestEditDialog::rule() {
  QFETCH(int, chip);
  QFETCH(bool, fill);
  QFETCH(QString, field);
  QFETCH(QString, before);
  QFETCH(QString, typed);
  QFETCH(bool, pasted);
  QFETCH(QStringList, messages);
  QFETCH(QString, after);
  EditRig editRig(chip);
  FillRig fillRig(chip);
  // The cast gives both branches a common type; the two dialog classes have none that the
  // conditional operator could find by itself.
  const QDialog& dialog = fill ? static_cast<const QDialog&>(fillRig.dialog) : editRig.dialog;
  QLineEdit* edit = Field(dialog, qPrintable(field));
  edit->setText(before);
  // In place before any input, so that it catches a message raised by the very first key.
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  edit->selectAll();
  // insert() puts the whole text in as one change, while keyClicks() sends one key at a time, so
  // that the rule sees each text on the way.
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
  // The grid's address 25 and the typed address 10 differ on purpose: 10 in the field at the end
  // would mean that only the old text was restored, 00025 that the activation ran.
  EditRig rig(1);
  rig.document.SetByte(0x25, 0x5A);
  rig.gridAddress = 0x25;
  ShowActive(&rig.dialog);
  TypeOver(Field(rig.dialog, "AdresEdit"), "10");
  QCOMPARE(rig.dialog.EditAddress(), 0x10u);
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  QTest::keyClicks(Field(rig.dialog, "AdresEdit"), "G");
  QCOMPARE(closer.Texts(), QStringList{"Data format error !"});
  // The new activation arrives through the event loop, possibly after keyClicks() has returned,
  // hence the retrying compare.
  QTRY_COMPARE(Field(rig.dialog, "AdresEdit")->text(), QStringLiteral("00025"));
  QCOMPARE(rig.dialog.EditAddress(), 0x25u);
  QCOMPARE(Field(rig.dialog, "CurrentEdit")->text(), QStringLiteral("5A"));
  // Leaves time for a second message, which the refilled address must not cause.
  QTest::qWait(100);
  QCOMPARE(closer.Count(), 1);
}

// The character cell of the last row names a byte past the chip: the
// activation takes the chip's last byte, without a message.
void TestEditDialog::activationInLastCharacterCell() {
  // Row 2048 starts at 2047 * 16 = 7FF0; its character cell comes after the sixteen byte cells, so
  // it counts as 7FF0 + 10 = 8000 in hex, one past the last address 7FFF.
  EditRig rig(3);
  rig.gridAddress = 0x8000;  // row 2048's character cell
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  ShowActive(&rig.dialog);
  QCOMPARE(Field(rig.dialog, "AdresEdit")->text(), QStringLiteral("07FFF"));
  QCOMPARE(rig.dialog.EditAddress(), 0x7FFFu);
  QTest::qWait(100);
  QCOMPARE(closer.Count(), 0);
}

// "after" serves twice: as the exact five-digit text and, read as hex, as the address the dialog
// must hold. The mouse button is stored as an int and cast back in the test.
void TestEditDialog::spin_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<QString>("before");
  QTest::addColumn<bool>("emptied");
  QTest::addColumn<bool>("up");
  QTest::addColumn<int>("button");
  QTest::addColumn<QString>("after");
  // The value cannot rise above 7FFF, but the press still rewrites the field, so the short 7FFF
  // gains its leading zero.
  QTest::newRow("up at the limit rewrites five digits") << 3 << "7FFF" << false << true << int(Qt::LeftButton)
                                                        << "07FFF";
  QTest::newRow("up at the 128 KiB limit") << 6 << "1FFFF" << false << true << int(Qt::LeftButton) << "1FFFF";
  QTest::newRow("down at zero") << 1 << "0" << false << false << int(Qt::LeftButton) << "00000";
  QTest::newRow("up one") << 1 << "00010" << false << true << int(Qt::LeftButton) << "00011";
  QTest::newRow("down one, right button") << 1 << "00010" << false << false << int(Qt::RightButton) << "0000F";
  // Emptying the field does not reset the address behind it: the step starts from the 10 held
  // before and gives 11, not 1.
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
  EditRig rig(chip);
  Field(rig.dialog, "AdresEdit")->setText(before);
  // The text has to be set first and cleared afterwards, since the address to step from comes from
  // that earlier text.
  if (emptied) Field(rig.dialog, "AdresEdit")->clear();
  auto* spin = Named<SpinButton>(rig.dialog, up ? "SpeedButton1" : "SpeedButton2");
  // A press without its release: the checks below run while the button is still down, so the step
  // must happen on the press and not on the click.
  QTest::mousePress(spin, Qt::MouseButton(button));
  QCOMPARE(Field(rig.dialog, "AdresEdit")->text(), after);
  QCOMPARE(rig.dialog.EditAddress(), after.toUInt(nullptr, 16));
  QTest::mouseRelease(spin, Qt::MouseButton(button));
}

void TestEditDialog::spinActsOncePerPress() {
  EditRig rig(1);
  Field(rig.dialog, "AdresEdit")->setText("00010");
  auto* up = Named<SpinButton>(rig.dialog, "SpeedButton1");
  QTest::mousePress(up, Qt::LeftButton);
  // Held well beyond the 300 ms after which a Qt button with auto-repeat would start repeating by
  // default; a repeat would carry the address past 00011.
  QTest::qWait(700);
  QTest::mouseRelease(up, Qt::LeftButton);
  QCOMPARE(Field(rig.dialog, "AdresEdit")->text(), QStringLiteral("00011"));
}

// After a write, a zero byte leaves the current character empty, whereas an activation shows it as
// a dot. A single digit counts as the low one: A is written as 0A, and both hex fields then show
// two digits.
void TestEditDialog::write_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("byte");
  QTest::addColumn<QString>("currentAscii");
  QTest::addColumn<QString>("newEdit");
  QTest::newRow("zero: empty current character") << "00" << 0x00 << "" << "00";
  QTest::newRow("A becomes 0A") << "A" << 0x0A << "\n" << "0A";
}

// One byte written through the document, announced once (the window's grid
// and sums follow the announcement: tst_image_document).
void TestEditDialog::write() {
  QFETCH(QString, typed);
  QFETCH(int, byte);
  QFETCH(QString, currentAscii);
  QFETCH(QString, newEdit);
  EditRig rig(1);
  // The dialog is never shown here, so no activation replaces this address with the grid's 0.
  Field(rig.dialog, "AdresEdit")->setText("00012");
  TypeOver(Field(rig.dialog, "NewEdit"), typed);
  // Created after the typing, so that it counts only what the click on the button announces.
  QSignalSpy written(&rig.document, &ImageDocument::BytesChanged);
  QTest::mouseClick(Named<QPushButton>(rig.dialog, "KlawiszSet"), Qt::LeftButton);
  QCOMPARE(int(rig.Image().Buffer[0x12]), byte);
  // The rig erased the image to FF, so the neighbouring byte shows whether the write went beyond
  // its address.
  QCOMPARE(int(rig.Image().Buffer[0x11]), 0xFF);
  QCOMPARE(written.size(), 1);
  // The signal carries the first and the last address, both inclusive, so a single byte gives the
  // same one twice.
  QCOMPARE(written[0][0].toUInt(), 0x12u);
  QCOMPARE(written[0][1].toUInt(), 0x12u);
  QCOMPARE(Field(rig.dialog, "CurrentEdit")->text(), newEdit);
  QCOMPARE(Field(rig.dialog, "CurrentAscii")->text(), currentAscii);
  QCOMPARE(Field(rig.dialog, "NewEdit")->text(), newEdit);
}

// A typed character becomes the hex value; emptying either field empties the
// other and disables "Wpisz".
void TestEditDialog::characterField() {
  EditRig rig(1);
  QLineEdit* newEdit = Field(rig.dialog, "NewEdit");
  QLineEdit* newAscii = Field(rig.dialog, "NewAscii");
  auto* write = Named<QPushButton>(rig.dialog, "KlawiszSet");
  Field(rig.dialog, "AdresEdit")->setText("00020");
  TypeOver(newAscii, "A");
  QCOMPARE(newEdit->text(), QStringLiteral("41"));
  newAscii->selectAll();
  // keyClicks() sends its characters as Latin-1, which has no ą, so the key event is built by hand
  // with the text in it. In Windows-1250 that letter is the byte B9.
  QTest::sendKeyEvent(QTest::Click, newAscii, Qt::Key_unknown, QStringLiteral("ą"), Qt::NoModifier);
  QCOMPARE(newEdit->text(), QStringLiteral("B9"));
  rig.dialog.WriteByte();
  QCOMPARE(int(rig.Image().Buffer[0x20]), 0xB9);
  TypeOver(newAscii, "");
  QCOMPARE(newEdit->text(), QString());
  QVERIFY(!write->isEnabled());
  // One digit is already a complete value: 7 means 07, gives the character with that code and
  // enables the button again.
  TypeOver(newEdit, "7");
  QCOMPARE(newAscii->text(), QStringLiteral("\x07"));
  QVERIFY(write->isEnabled());
  TypeOver(newEdit, "");
  QCOMPARE(newAscii->text(), QString());
  QVERIFY(!write->isEnabled());
}

// With byte 0 set to 00, the refill cannot be confused with the FF of an erased image. The new
// value and both characters come from the byte at the grid's address, where zero shows as a dot.
void TestEditDialog::emptiedValueRefilledOnActivation() {
  EditRig rig(1);
  rig.document.SetByte(0, 0x00);
  ShowActive(&rig.dialog);
  TypeOver(Field(rig.dialog, "NewEdit"), "");
  rig.dialog.hide();
  // The owner must really have become active first; otherwise showing the dialog again might not
  // count as a new activation, and nothing would be refilled.
  QTRY_VERIFY(rig.owner.isActiveWindow());
  ShowActive(&rig.dialog);
  QCOMPARE(Field(rig.dialog, "NewEdit")->text(), QStringLiteral("00"));
  QCOMPARE(Field(rig.dialog, "NewAscii")->text(), QStringLiteral("."));
  QCOMPARE(Field(rig.dialog, "CurrentAscii")->text(), QStringLiteral("."));
  QVERIFY(Named<QPushButton>(rig.dialog, "KlawiszSet")->isEnabled());
}

// The dialog shows the address it is given and follows the document's chip
// by itself.
void TestEditDialog::showsAndFollowsTheDocument() {
  // The dialog stays hidden throughout, so the fields can only change through ShowAddress() and
  // the document's own announcements, not through an activation.
  EditRig rig(1);
  rig.document.SetByte(0xFFF0, 0x5A);
  rig.dialog.ShowAddress(0xFFF0);
  QCOMPARE(Field(rig.dialog, "AdresEdit")->text(), QStringLiteral("0FFF0"));
  QCOMPARE(Field(rig.dialog, "CurrentEdit")->text(), QStringLiteral("5A"));
  QCOMPARE(Field(rig.dialog, "CurrentAscii")->text(), QStringLiteral("Z"));
  QCOMPARE(rig.dialog.EditAddress(), 0xFFF0u);
  rig.document.SelectChip(3);  // 32 KiB: the address comes back to the chip's last one
  QCOMPARE(Field(rig.dialog, "AdresEdit")->text(), QStringLiteral("07FFF"));
  QCOMPARE(rig.dialog.EditAddress(), 0x7FFFu);
  rig.document.SelectChip(6);  // a larger chip leaves it
  QCOMPARE(rig.dialog.EditAddress(), 0x7FFFu);
}

// The watched address is 120, holding 5A. The second fill starts at 121, right beside it, and must
// leave 5A on show; the erased byte FF reads as the dot above, U+02D9, in Windows-1250.
void TestEditDialog::currentByteFollowsTheImage_data() {
  QTest::addColumn<int>("change");  // 0 fill over it, 1 fill beside it, 2 clear, 3 a byte set there
  QTest::addColumn<QString>("currentEdit");
  QTest::addColumn<QString>("currentAscii");
  QTest::newRow("fill over the address") << 0 << "00" << ".";
  QTest::newRow("fill beside it") << 1 << "5A" << "Z";
  QTest::newRow("clear") << 2 << "FF" << QString(QChar(0x02D9));
  QTest::newRow("byte set there") << 3 << "41" << "A";
}

// The current byte is the image's even when the image changes from outside
// the dialog (the fill dialog, Wyczyść, a file loaded) while it is up.
void TestEditDialog::currentByteFollowsTheImage() {
  QFETCH(int, change);
  EditRig rig(3);
  rig.document.SetByte(0x120, 0x5A);
  rig.gridAddress = 0x120;
  ShowActive(&rig.dialog);
  QCOMPARE(Field(rig.dialog, "CurrentEdit")->text(), QStringLiteral("5A"));
  if (change == 0) rig.document.Fill(0x100, 0x1FF, 0x00);
  if (change == 1) rig.document.Fill(0x121, 0x1FF, 0x00);
  if (change == 2) rig.document.Clear();
  if (change == 3) rig.document.SetByte(0x120, 0x41);
  // Read without waiting for the event loop: the fields must be up to date as soon as the
  // document's call returns. QTEST compares with the named column of the current row directly.
  QTEST(Field(rig.dialog, "CurrentEdit")->text(), "currentEdit");
  QTEST(Field(rig.dialog, "CurrentAscii")->text(), "currentAscii");
  QCOMPARE(rig.dialog.EditAddress(), 0x120u);
}

// The order matters: the button's handler comes first, then the field's change handler, which runs
// because the step rewrote the text. The lists are complete, so the two push buttons must trace
// nothing but their own click.
void TestEditDialog::handlersTraced_data() {
  QTest::addColumn<bool>("fill");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("traced");
  QTest::newRow("address up") << false << "SpeedButton1" << QStringList{"SpeedButton1MouseDown", "AdresEditChange"};
  QTest::newRow("address down") << false << "SpeedButton2" << QStringList{"SpeedButton2MouseDown", "AdresEditChange"};
  QTest::newRow("Wpisz") << false << "KlawiszSet" << QStringList{"KlawiszSetClick"};
  QTest::newRow("fill start up") << true << "SpeedButton1" << QStringList{"SpeedButton1MouseDown", "FillStartChange"};
  QTest::newRow("fill start down") << true << "SpeedButton2" << QStringList{"SpeedButton2MouseDown", "FillStartChange"};
  QTest::newRow("fill stop up") << true << "SpeedButton3" << QStringList{"SpeedButton3MouseDown", "FillStopChange"};
  QTest::newRow("fill stop down") << true << "SpeedButton4" << QStringList{"SpeedButton4MouseDown", "FillStopChange"};
  QTest::newRow("Wypełniaj") << true << "KlawiszFill" << QStringList{"KlawiszFillClick"};
}

// Each button reaches its handler, which announces itself under the form
// designer's name; the field rules after it under theirs.
void TestEditDialog::handlersTraced() {
  QFETCH(bool, fill);
  QFETCH(QString, button);
  QFETCH(QStringList, traced);
  EditRig editRig(1);
  FillRig fillRig(1);
  ActivatedDialog& dialog = fill ? static_cast<ActivatedDialog&>(fillRig.dialog) : editRig.dialog;
  // Starting from 00010, a step in either direction changes the text, so the change handler has a
  // reason to run. Each dialog has only some of these fields, and the others are skipped.
  for (const char* name : {"AdresEdit", "FillStart", "FillStop"})
    if (auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name))) field->setText("00010");
  QStringList seen;
  // Connected only after the fields are filled, or their change handlers would appear in the list
  // ahead of the button's.
  connect(&dialog, &ActivatedDialog::HandlerCalled, this, [&](const QString& name) { seen << name; });
  auto* pressed = Named<QAbstractButton>(dialog, qPrintable(button));
  QTest::mousePress(pressed, Qt::LeftButton);
  QTest::mouseRelease(pressed, Qt::LeftButton);
  QCOMPARE(seen, traced);
}

// Supplies main() with the QApplication that widgets need. The class is defined in this source
// file, so its moc output has to be included below it.
QTEST_MAIN(TestEditDialog)
#include "tst_edit_dialog.moc"
