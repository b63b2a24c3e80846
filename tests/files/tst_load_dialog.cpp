// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The load dialog: its defaults from the staged data, the field limits, start
// and stop pulling each other, "Domyślne", the banks and ClearBuff.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialog_input.h"
#include "dialog_session.h"
#include "files/load_dialog.h"
#include "ui/spin_button.h"
#include "message_box_closer.h"

using namespace yelk;
using yelk::test::ChipSession;
using yelk::test::MessageBoxCloser;
using yelk::test::TypeOver;

namespace {

// The dialog as the open command shows it after staging `dataLength` bytes,
// modeless here so the test can work in it.
void ShowAfterStaging(TFormularz& w, std::uint32_t dataLength) {
  w.DataLength = dataLength;
  w.show();
  QTRY_VERIFY(w.isActiveWindow());
  w.LoadDialog->show();
  QTRY_VERIFY(w.LoadDialog->isActiveWindow());
}

QStringList Fields(const TFormularz& w) {
  return {w.LoadDialog->InputStart->text(), w.LoadDialog->InputStop->text(), w.LoadDialog->BufferOffset->text(),
          w.LoadDialog->DataSize->text()};
}

}  // namespace

class TestLoadDialog : public QObject {
  Q_OBJECT
 private slots:
  void defaults_data();
  void defaults();
  void rejectedStopRestoresDefaults();
  void pulling_data();
  void pulling();
  void limits_data();
  void limits();
  void spinLimits();
  void emptyFieldDisablesOk();
  void defaultsButton();
  void clearBuffRemembered();
};

void TestLoadDialog::defaults_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<int>("dataLength");
  QTest::addColumn<QStringList>("fields");  // start, stop, offset, size
  QTest::addColumn<bool>("banks");
  QTest::addColumn<bool>("ok");
  QTest::newRow("0x8000 bytes") << 1 << 0x8000 << QStringList{"00000", "07FFF", "00000", "032768"} << false << true;
  QTest::newRow("128 KiB chip, whole file") << 6 << 0x20000 << QStringList{"00000", "1FFFF", "00000", "131072"}
                                            << true << true;
  QTest::newRow("one byte") << 1 << 1 << QStringList{"00000", "00000", "00000", "000001"} << false << true;
  QTest::newRow("nothing staged") << 1 << 0 << QStringList{"00000", "00000", "00000", "000000"} << false << false;
}

void TestLoadDialog::defaults() {
  QFETCH(int, chip);
  QFETCH(int, dataLength);
  QFETCH(QStringList, fields);
  QFETCH(bool, banks);
  QFETCH(bool, ok);
  ChipSession s(chip);
  TFormularz& w = *s.window;
  ShowAfterStaging(*s.window, std::uint32_t(dataLength));
  QCOMPARE(Fields(w), fields);
  QVERIFY(w.LoadDialog->RadioBank0->isChecked());
  QVERIFY(!w.LoadDialog->RadioBank1->isChecked());
  QCOMPARE(w.LoadDialog->RadioBank0->isEnabled(), banks);
  QCOMPARE(w.LoadDialog->RadioBank1->isEnabled(), banks);
  QVERIFY(w.LoadDialog->DataSize->isReadOnly());
  QCOMPARE(w.LoadDialog->OKBtn->isEnabled(), ok);
  QVERIFY(w.LoadDialog->ClearBuff->isChecked());
}

// The fifth digit of 08000 is out of range; the activation after the message
// brings every field back to its default, the start included.
void TestLoadDialog::rejectedStopRestoresDefaults() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  ShowAfterStaging(*s.window, 0x8000);
  TypeOver(w.LoadDialog->InputStart, "00010");
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  TypeOver(w.LoadDialog->InputStop, "08000");
  QCOMPARE(closer.Texts(), QStringList{"Adress out of range !"});
  QTRY_COMPARE(Fields(w), (QStringList{"00000", "07FFF", "00000", "032768"}));
  QCOMPARE(w.LoadDialog->StartValue, 0u);
  QCOMPARE(w.LoadDialog->StopValue, 0x7FFFu);
  QTest::qWait(100);
  QCOMPARE(closer.Count(), 1);
}

void TestLoadDialog::pulling_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("fields");
  // From start 00100, stop 00200.
  QTest::newRow("start above the stop pulls the stop up") << "InputStart" << "00300"
                                                          << QStringList{"00300", "00300", "00000", "000001"};
  QTest::newRow("stop below the start pulls the start down") << "InputStop" << "00050"
                                                             << QStringList{"00050", "00050", "00000", "000001"};
  QTest::newRow("start within the range") << "InputStart" << "00180"
                                          << QStringList{"00180", "00200", "00000", "000129"};
  QTest::newRow("offset moves nothing else") << "BufferOffset" << "00ABC"
                                             << QStringList{"00100", "00200", "00ABC", "000257"};
}

void TestLoadDialog::pulling() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QStringList, fields);
  ChipSession s(1);
  TFormularz& w = *s.window;
  ShowAfterStaging(*s.window, 0x8000);
  TypeOver(w.LoadDialog->InputStop, "00200");
  TypeOver(w.LoadDialog->InputStart, "00100");
  // Pasted as one change: typed digit by digit, the first 0 of a stop would
  // already pull the start down to 0.
  QLineEdit* edit = w.LoadDialog->findChild<QLineEdit*>(field);
  edit->selectAll();
  edit->insert(typed);
  QCOMPARE(Fields(w), fields);
  const LoadChoice choice = w.LoadDialog->Choice();
  QCOMPARE(choice.StartValue, fields[0].toUInt(nullptr, 16));
  QCOMPARE(choice.StopValue, fields[1].toUInt(nullptr, 16));
  QCOMPARE(choice.OffsetValue, fields[2].toUInt(nullptr, 16));
}

// Values typed on a hidden dialog after an activation: only the rule answers.
void TestLoadDialog::limits_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<int>("dataLength");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("128 KiB: offset 0FFFF") << 6 << 0x20000 << "BufferOffset" << "0FFFF" << true;
  QTest::newRow("128 KiB: offset 10000") << 6 << 0x20000 << "BufferOffset" << "10000" << false;
  QTest::newRow("128 KiB: offset 0FFFF of a short file") << 6 << 0x100 << "BufferOffset" << "0FFFF" << true;
  QTest::newRow("128 KiB: start 1FFFF") << 6 << 0x20000 << "InputStart" << "1FFFF" << true;
  QTest::newRow("128 KiB: stop 1FFFF") << 6 << 0x20000 << "InputStop" << "1FFFF" << true;
  QTest::newRow("64 KiB, 0x1000 bytes: offset 00FFF") << 1 << 0x1000 << "BufferOffset" << "00FFF" << true;
  QTest::newRow("64 KiB, 0x1000 bytes: offset 01000") << 1 << 0x1000 << "BufferOffset" << "01000" << false;
  QTest::newRow("stop one past the data") << 1 << 0x1000 << "InputStop" << "01000" << false;
  QTest::newRow("nothing staged: start 1") << 1 << 0 << "InputStart" << "00001" << false;
}

void TestLoadDialog::limits() {
  QFETCH(int, chip);
  QFETCH(int, dataLength);
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(bool, accepted);
  ChipSession s(chip);
  TFormularz& w = *s.window;
  s.window->DataLength = std::uint32_t(dataLength);
  w.LoadDialog->FormActivate();
  auto* edit = w.LoadDialog->findChild<QLineEdit*>(field);
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  TypeOver(edit, typed);
  QCOMPARE(edit->text() == typed, accepted);
  QCOMPARE(closer.Texts(), accepted ? QStringList{} : QStringList{"Adress out of range !"});
}

void TestLoadDialog::spinLimits() {
  ChipSession s(6);
  TFormularz& w = *s.window;
  w.DataLength = 0x20000;
  w.LoadDialog->FormActivate();
  const auto press = [](SpinButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
  press(w.LoadDialog->SpeedButton3);
  QCOMPARE(w.LoadDialog->InputStop->text(), QStringLiteral("1FFFF"));
  press(w.LoadDialog->SpeedButton2);
  QCOMPARE(w.LoadDialog->InputStart->text(), QStringLiteral("00000"));
  w.LoadDialog->InputStart->setText("1FFFF");
  press(w.LoadDialog->SpeedButton1);
  QCOMPARE(w.LoadDialog->InputStart->text(), QStringLiteral("1FFFF"));
  w.LoadDialog->InputStop->setText("0");
  press(w.LoadDialog->SpeedButton4);
  QCOMPARE(w.LoadDialog->InputStop->text(), QStringLiteral("00000"));
  QCOMPARE(w.LoadDialog->InputStart->text(), QStringLiteral("00000"));
  w.LoadDialog->BufferOffset->setText("0FFFE");
  press(w.LoadDialog->SpeedButton5);
  press(w.LoadDialog->SpeedButton5);
  QCOMPARE(w.LoadDialog->BufferOffset->text(), QStringLiteral("0FFFF"));
  w.LoadDialog->BufferOffset->setText("1");
  press(w.LoadDialog->SpeedButton6);
  press(w.LoadDialog->SpeedButton6);
  QCOMPARE(w.LoadDialog->BufferOffset->text(), QStringLiteral("00000"));
}

void TestLoadDialog::emptyFieldDisablesOk() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  s.window->DataLength = 0x8000;
  w.LoadDialog->FormActivate();
  for (QLineEdit* field : {w.LoadDialog->InputStart, w.LoadDialog->InputStop, w.LoadDialog->BufferOffset}) {
    TypeOver(field, "");
    QVERIFY2(!w.LoadDialog->OKBtn->isEnabled(), qPrintable(field->objectName()));
    QTest::keyClicks(field, "1");
    QVERIFY2(w.LoadDialog->OKBtn->isEnabled(), qPrintable(field->objectName()));
  }
}

// Restores start, stop and offset and checks "Wyczyść bufor"; the bank stays.
void TestLoadDialog::defaultsButton() {
  ChipSession s(6);
  TFormularz& w = *s.window;
  ShowAfterStaging(*s.window, 0x20000);
  TypeOver(w.LoadDialog->InputStart, "00010");
  TypeOver(w.LoadDialog->InputStop, "00020");
  TypeOver(w.LoadDialog->BufferOffset, "00030");
  w.LoadDialog->RadioBank1->click();
  w.LoadDialog->ClearBuff->click();
  QTest::mouseClick(w.LoadDialog->Button2, Qt::LeftButton);
  QCOMPARE(Fields(w), (QStringList{"00000", "1FFFF", "00000", "131072"}));
  QCOMPARE(w.LoadDialog->OffsetValue, 0u);
  QVERIFY(w.LoadDialog->ClearBuff->isChecked());
  QVERIFY(w.LoadDialog->RadioBank1->isChecked());
}

void TestLoadDialog::clearBuffRemembered() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  ShowAfterStaging(*s.window, 0x100);
  w.LoadDialog->ClearBuff->click();
  QTest::mouseClick(w.LoadDialog->OKBtn, Qt::LeftButton);
  QVERIFY(!w.LoadDialog->isVisible());
  QCOMPARE(w.LoadDialog->result(), int(QDialog::Accepted));
  w.LoadDialog->show();
  QTRY_VERIFY(w.LoadDialog->isActiveWindow());
  QVERIFY(!w.LoadDialog->ClearBuff->isChecked());
  QVERIFY(!w.LoadDialog->Choice().ClearBuff);
}

QTEST_MAIN(TestLoadDialog)
#include "tst_load_dialog.moc"
