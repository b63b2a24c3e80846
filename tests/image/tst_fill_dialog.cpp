// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fill dialog and "Wyczyść".
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "dialog_input.h"
#include "dialog_session.h"
#include "image/fill_dialog.h"
#include "image/image_sums.h"
#include "ui/spin_button.h"

using namespace yelk;
using namespace yelk::test;
using yelk::test::ChipSession;
using yelk::test::TypeOver;
using yelk::test::ShowActive;

namespace {

QString SumPanel(const TFormularz& w) { return QString::fromStdString(SumText(ComputeImageSums(Image(w)))); }

}  // namespace

class TestFillDialog : public QObject {
  Q_OBJECT
 private slots:
  void firstShowing();
  void fill_data();
  void fill();
  void emptiedStopNeverPassesTheChip();
  void stopResetOnEveryActivation();
  void spinLimits();
  void valueFields();
  void clearReachesHiddenBytes();
};

void TestFillDialog::firstShowing() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  (*s.window).show();
  ShowActive(FillDialog(w));
  QCOMPARE(FillDialog(w)->FillDataHex->text(), QStringLiteral("FF"));
  QCOMPARE(FillDialog(w)->FillDataAscii->text(), QString(QChar(0x02D9)));
  QCOMPARE(FillDialog(w)->FillStart->text(), QStringLiteral("00000"));
  QCOMPARE(FillDialog(w)->FillStop->text(), QStringLiteral("0FFFF"));
  QVERIFY(FillDialog(w)->KlawiszFill->isEnabled());
  QVERIFY(!FillDialog(w)->isModal());
  QVERIFY(FillDialog(w)->windowFlags() & Qt::WindowStaysOnTopHint);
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

void TestFillDialog::fill() {
  QFETCH(QString, start);
  QFETCH(QString, stop);
  QFETCH(QString, value);
  QFETCH(int, first);
  QFETCH(int, last);
  ChipSession s(1);
  TFormularz& w = *s.window;
  FillDialog(w)->FillStart->setText(start);
  FillDialog(w)->FillStop->setText(stop);
  FillDialog(w)->FillDataHex->setText(value);
  Panels(w)[1]->setText(QString());
  QSignalSpy changed(Tablica(w)->model(), &QAbstractItemModel::dataChanged);
  QTest::mouseClick(FillDialog(w)->KlawiszFill, Qt::LeftButton);
  const auto v = std::uint8_t(value.toUInt(nullptr, 16));
  for (int a = 0; a < 0x20000; ++a) {
    const std::uint8_t expected = a >= first && a <= last ? v : 0xFF;
    if (Image(w).Buffer[std::size_t(a)] != expected) QFAIL(qPrintable(QString::number(a, 16)));
  }
  // The checksums follow a write; nothing written announces nothing (the
  // panel cleared above stays so).
  QCOMPARE(Panels(w)[1]->text(), first > last ? QString() : SumPanel(w));
  if (first > last) {
    QCOMPARE(changed.size(), 0);
    return;
  }
  // One update over the rows filled.
  QCOMPARE(changed.size(), 1);
  QCOMPARE(changed[0][0].toModelIndex().row(), first / 16);
  QCOMPARE(changed[0][1].toModelIndex().row(), last / 16);
  QCOMPARE(CellText(w, first % 16 + 1, first / 16 + 1), value);
}

// An emptied stop field keeps its value; a chip change to a smaller chip
// cannot make the fill pass the new chip's end.
void TestFillDialog::emptiedStopNeverPassesTheChip() {
  ChipSession s(6);
  TFormularz& w = *s.window;
  FillDialog(w)->FillStart->setText("07FF0");
  FillDialog(w)->FillStop->setText("1FFFF");
  TypeOver(FillDialog(w)->FillStop, "");
  w.Document().SelectChip(3);
  FillDialog(w)->FillDataHex->setText("00");
  QTest::mouseClick(FillDialog(w)->KlawiszFill, Qt::LeftButton);
  QCOMPARE(int(Image(w).Buffer[0x7FFF]), 0x00);
  QCOMPARE(int(Image(w).Buffer[0x8000]), 0xFF);
}

void TestFillDialog::stopResetOnEveryActivation() {
  ChipSession s(3);
  TFormularz& w = *s.window;
  ShowActive(&w);
  ShowActive(FillDialog(w));
  TypeOver(FillDialog(w)->FillStop, "00100");
  QCOMPARE(FillDialog(w)->FillStop->text(), QStringLiteral("00100"));
  w.activateWindow();
  QTRY_VERIFY(!FillDialog(w)->isActiveWindow());
  FillDialog(w)->activateWindow();
  QTRY_COMPARE(FillDialog(w)->FillStop->text(), QStringLiteral("07FFF"));
}

void TestFillDialog::spinLimits() {
  ChipSession s(3);
  TFormularz& w = *s.window;
  FillDialog(w)->FillStop->setText("07FFF");
  QTest::mouseClick(FillDialog(w)->SpeedButton3, Qt::LeftButton);
  QCOMPARE(FillDialog(w)->FillStop->text(), QStringLiteral("07FFF"));
  QTest::mouseClick(FillDialog(w)->SpeedButton4, Qt::LeftButton);
  QCOMPARE(FillDialog(w)->FillStop->text(), QStringLiteral("07FFE"));
  FillDialog(w)->FillStart->setText("0");
  QTest::mouseClick(FillDialog(w)->SpeedButton2, Qt::LeftButton);
  QCOMPARE(FillDialog(w)->FillStart->text(), QStringLiteral("00000"));
  QTest::mouseClick(FillDialog(w)->SpeedButton1, Qt::LeftButton);
  QCOMPARE(FillDialog(w)->FillStart->text(), QStringLiteral("00001"));
}

// Emptying the hex value empties the character and disables the button; a
// typed character refills both; emptying the character alone changes nothing.
void TestFillDialog::valueFields() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  TypeOver(FillDialog(w)->FillDataHex, "");
  QCOMPARE(FillDialog(w)->FillDataAscii->text(), QString());
  QVERIFY(!FillDialog(w)->KlawiszFill->isEnabled());
  TypeOver(FillDialog(w)->FillDataAscii, "a");
  QCOMPARE(FillDialog(w)->FillDataHex->text(), QStringLiteral("61"));
  QVERIFY(FillDialog(w)->KlawiszFill->isEnabled());
  TypeOver(FillDialog(w)->FillDataAscii, "");
  QCOMPARE(FillDialog(w)->FillDataHex->text(), QStringLiteral("61"));
  QVERIFY(FillDialog(w)->KlawiszFill->isEnabled());
  TypeOver(FillDialog(w)->FillDataHex, "0");
  QCOMPARE(FillDialog(w)->FillDataAscii->text(), QStringLiteral("."));
}

// All 0x20000 bytes, the ones above a 32 KiB chip included.
void TestFillDialog::clearReachesHiddenBytes() {
  ChipSession s(3);
  TFormularz& w = *s.window;
  for (std::uint32_t a : {0x0u, 0x7FFFu, 0x8000u, 0x1FFFFu}) w.Document().SetByte(a, 0x00);
  Run(w, "Clear1");
  QVERIFY(std::all_of(Image(w).Buffer.begin(), Image(w).Buffer.end(), [](std::uint8_t b) { return b == 0xFF; }));
  QCOMPARE(CellText(w, 1, 1), QStringLiteral("FF"));
  QCOMPARE(Panels(w)[1]->text(), SumPanel(w));
  w.Document().SelectChip(6);
  QCOMPARE(CellText(w, 16, 8192), QStringLiteral("FF"));
}

QTEST_MAIN(TestFillDialog)
#include "tst_fill_dialog.moc"
