// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fill dialog, on its own over an image document.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "dialog_input.h"
#include "dialog_rig.h"
#include "ui/spin_button.h"

using namespace yelk;
using namespace yelk::test;

namespace {

QLineEdit* Field(const TFillDialog& dialog, const char* name) { return Named<QLineEdit>(dialog, name); }

void Press(const TFillDialog& dialog, const char* button) {
  QTest::mouseClick(Named<QAbstractButton>(dialog, button), Qt::LeftButton);
}

}  // namespace

class TestFillDialog : public QObject {
  Q_OBJECT
 private slots:
  void firstShowing();
  void fill_data();
  void fill();
  void emptiedStopNeverPassesTheChip();
  void stopResetOnEveryActivation();
  void stopFollowsTheChip();
  void spinLimits();
  void valueFields();
};

void TestFillDialog::firstShowing() {
  FillRig rig(1);
  ShowActive(&rig.dialog);
  QCOMPARE(Field(rig.dialog, "FillDataHex")->text(), QStringLiteral("FF"));
  QCOMPARE(Field(rig.dialog, "FillDataAscii")->text(), QString(QChar(0x02D9)));
  QCOMPARE(Field(rig.dialog, "FillStart")->text(), QStringLiteral("00000"));
  QCOMPARE(Field(rig.dialog, "FillStop")->text(), QStringLiteral("0FFFF"));
  QVERIFY(Named<QPushButton>(rig.dialog, "KlawiszFill")->isEnabled());
  QVERIFY(!rig.dialog.isModal());
  QVERIFY(rig.dialog.windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestFillDialog::fill_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("stop");
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("first");  // first and last address written; first > last: none
  QTest::addColumn<int>("last");
  QTest::newRow("row 2 with 00") << "00010" << "0001F" << "00" << 0x10 << 0x1F;
  QTest::newRow("one byte") << "00005" << "00005" << "41" << 5 << 5;
  QTest::newRow("start above stop writes nothing") << "00020" << "0001F" << "00" << 1 << 0;
  QTest::newRow("up to the chip's end") << "0FFF8" << "0FFFF" << "5A" << 0xFFF8 << 0xFFFF;
}

// The range written through the document and announced once (the window's
// grid and sums follow the announcement: tst_image_document); nothing
// written announces nothing.
void TestFillDialog::fill() {
  QFETCH(QString, start);
  QFETCH(QString, stop);
  QFETCH(QString, value);
  QFETCH(int, first);
  QFETCH(int, last);
  FillRig rig(1);
  Field(rig.dialog, "FillStart")->setText(start);
  Field(rig.dialog, "FillStop")->setText(stop);
  Field(rig.dialog, "FillDataHex")->setText(value);
  QSignalSpy written(&rig.document, &ImageDocument::BytesChanged);
  Press(rig.dialog, "KlawiszFill");
  const auto v = std::uint8_t(value.toUInt(nullptr, 16));
  for (int a = 0; a < 0x20000; ++a) {
    const std::uint8_t expected = a >= first && a <= last ? v : 0xFF;
    if (rig.Image().Buffer[std::size_t(a)] != expected) QFAIL(qPrintable(QString::number(a, 16)));
  }
  QCOMPARE(written.size(), first > last ? 0 : 1);
  if (first > last) return;
  QCOMPARE(written[0][0].toUInt(), std::uint32_t(first));
  QCOMPARE(written[0][1].toUInt(), std::uint32_t(last));
}

// An emptied stop field keeps its value; a chip change to a smaller chip
// cannot make the fill pass the new chip's end.
void TestFillDialog::emptiedStopNeverPassesTheChip() {
  FillRig rig(6);
  Field(rig.dialog, "FillStart")->setText("07FF0");
  Field(rig.dialog, "FillStop")->setText("1FFFF");
  TypeOver(Field(rig.dialog, "FillStop"), "");
  rig.document.SelectChip(3);
  Field(rig.dialog, "FillDataHex")->setText("00");
  rig.dialog.FillRange();
  QCOMPARE(int(rig.Image().Buffer[0x7FFF]), 0x00);
  QCOMPARE(int(rig.Image().Buffer[0x8000]), 0xFF);
}

void TestFillDialog::stopResetOnEveryActivation() {
  FillRig rig(3);
  ShowActive(&rig.dialog);
  TypeOver(Field(rig.dialog, "FillStop"), "00100");
  QCOMPARE(Field(rig.dialog, "FillStop")->text(), QStringLiteral("00100"));
  rig.owner.activateWindow();
  QTRY_VERIFY(!rig.dialog.isActiveWindow());
  rig.dialog.activateWindow();
  QTRY_COMPARE(Field(rig.dialog, "FillStop")->text(), QStringLiteral("07FFF"));
}

// A chip change sets the stop to the new chip's end, whatever it held; the
// start stays.
void TestFillDialog::stopFollowsTheChip() {
  FillRig rig(6);
  Field(rig.dialog, "FillStart")->setText("1FF00");
  Field(rig.dialog, "FillStop")->setText("00123");
  rig.document.SelectChip(3);
  QCOMPARE(Field(rig.dialog, "FillStop")->text(), QStringLiteral("07FFF"));
  QCOMPARE(Field(rig.dialog, "FillStart")->text(), QStringLiteral("1FF00"));
}

void TestFillDialog::spinLimits() {
  FillRig rig(3);
  Field(rig.dialog, "FillStop")->setText("07FFF");
  Press(rig.dialog, "SpeedButton3");
  QCOMPARE(Field(rig.dialog, "FillStop")->text(), QStringLiteral("07FFF"));
  Press(rig.dialog, "SpeedButton4");
  QCOMPARE(Field(rig.dialog, "FillStop")->text(), QStringLiteral("07FFE"));
  Field(rig.dialog, "FillStart")->setText("0");
  Press(rig.dialog, "SpeedButton2");
  QCOMPARE(Field(rig.dialog, "FillStart")->text(), QStringLiteral("00000"));
  Press(rig.dialog, "SpeedButton1");
  QCOMPARE(Field(rig.dialog, "FillStart")->text(), QStringLiteral("00001"));
}

// Emptying the hex value empties the character and disables the button; a
// typed character refills both; emptying the character alone changes nothing.
void TestFillDialog::valueFields() {
  FillRig rig(1);
  QLineEdit* hex = Field(rig.dialog, "FillDataHex");
  QLineEdit* ascii = Field(rig.dialog, "FillDataAscii");
  auto* fill = Named<QPushButton>(rig.dialog, "KlawiszFill");
  TypeOver(hex, "");
  QCOMPARE(ascii->text(), QString());
  QVERIFY(!fill->isEnabled());
  TypeOver(ascii, "a");
  QCOMPARE(hex->text(), QStringLiteral("61"));
  QVERIFY(fill->isEnabled());
  TypeOver(ascii, "");
  QCOMPARE(hex->text(), QStringLiteral("61"));
  QVERIFY(fill->isEnabled());
  TypeOver(hex, "0");
  QCOMPARE(ascii->text(), QStringLiteral("."));
}

QTEST_MAIN(TestFillDialog)
#include "tst_fill_dialog.moc"
