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
using yelk::test::ChipSession;
using yelk::test::TypeOver;
using yelk::test::ShowActive;

namespace {

QString SumPanel(const TFormularz& w) { return QString::fromStdString(SumText(ComputeImageSums(w.Image))); }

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
  s.window->show();
  ShowActive(w.FillDialog);
  QCOMPARE(w.FillDialog->FillDataHex->text(), QStringLiteral("FF"));
  QCOMPARE(w.FillDialog->FillDataAscii->text(), QString(QChar(0x02D9)));
  QCOMPARE(w.FillDialog->FillStart->text(), QStringLiteral("00000"));
  QCOMPARE(w.FillDialog->FillStop->text(), QStringLiteral("0FFFF"));
  QVERIFY(w.FillDialog->KlawiszFill->isEnabled());
  QVERIFY(!w.FillDialog->isModal());
  QVERIFY(w.FillDialog->windowFlags() & Qt::WindowStaysOnTopHint);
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
  w.FillDialog->FillStart->setText(start);
  w.FillDialog->FillStop->setText(stop);
  w.FillDialog->FillDataHex->setText(value);
  w.Panels[1]->setText(QString());
  QSignalSpy changed(w.Tablica->model(), &QAbstractItemModel::dataChanged);
  QTest::mouseClick(w.FillDialog->KlawiszFill, Qt::LeftButton);
  const auto v = std::uint8_t(value.toUInt(nullptr, 16));
  for (int a = 0; a < 0x20000; ++a) {
    const std::uint8_t expected = a >= first && a <= last ? v : 0xFF;
    if (w.Image.Buffer[std::size_t(a)] != expected) QFAIL(qPrintable(QString::number(a, 16)));
  }
  // The checksums are shown again even when nothing was written.
  QCOMPARE(w.Panels[1]->text(), SumPanel(w));
  if (first > last) {
    QCOMPARE(changed.size(), 0);
    return;
  }
  // One update over the rows filled.
  QCOMPARE(changed.size(), 1);
  QCOMPARE(changed[0][0].toModelIndex().row(), first / 16);
  QCOMPARE(changed[0][1].toModelIndex().row(), last / 16);
  QCOMPARE(w.CellText(first % 16 + 1, first / 16 + 1), value);
}

// An emptied stop field keeps its value; a chip change to a smaller chip
// cannot make the fill pass the new chip's end.
void TestFillDialog::emptiedStopNeverPassesTheChip() {
  ChipSession s(6);
  TFormularz& w = *s.window;
  w.FillDialog->FillStart->setText("07FF0");
  w.FillDialog->FillStop->setText("1FFFF");
  TypeOver(w.FillDialog->FillStop, "");
  w.Image.SelectDevice(3);
  w.LayoutGrid();
  w.FillDialog->FillDataHex->setText("00");
  QTest::mouseClick(w.FillDialog->KlawiszFill, Qt::LeftButton);
  QCOMPARE(int(w.Image.Buffer[0x7FFF]), 0x00);
  QCOMPARE(int(w.Image.Buffer[0x8000]), 0xFF);
}

void TestFillDialog::stopResetOnEveryActivation() {
  ChipSession s(3);
  TFormularz& w = *s.window;
  ShowActive(&w);
  ShowActive(w.FillDialog);
  TypeOver(w.FillDialog->FillStop, "00100");
  QCOMPARE(w.FillDialog->FillStop->text(), QStringLiteral("00100"));
  w.activateWindow();
  QTRY_VERIFY(!w.FillDialog->isActiveWindow());
  w.FillDialog->activateWindow();
  QTRY_COMPARE(w.FillDialog->FillStop->text(), QStringLiteral("07FFF"));
}

void TestFillDialog::spinLimits() {
  ChipSession s(3);
  TFormularz& w = *s.window;
  w.FillDialog->FillStop->setText("07FFF");
  QTest::mouseClick(w.FillDialog->SpeedButton3, Qt::LeftButton);
  QCOMPARE(w.FillDialog->FillStop->text(), QStringLiteral("07FFF"));
  QTest::mouseClick(w.FillDialog->SpeedButton4, Qt::LeftButton);
  QCOMPARE(w.FillDialog->FillStop->text(), QStringLiteral("07FFE"));
  w.FillDialog->FillStart->setText("0");
  QTest::mouseClick(w.FillDialog->SpeedButton2, Qt::LeftButton);
  QCOMPARE(w.FillDialog->FillStart->text(), QStringLiteral("00000"));
  QTest::mouseClick(w.FillDialog->SpeedButton1, Qt::LeftButton);
  QCOMPARE(w.FillDialog->FillStart->text(), QStringLiteral("00001"));
}

// Emptying the hex value empties the character and disables the button; a
// typed character refills both; emptying the character alone changes nothing.
void TestFillDialog::valueFields() {
  ChipSession s(1);
  TFormularz& w = *s.window;
  TypeOver(w.FillDialog->FillDataHex, "");
  QCOMPARE(w.FillDialog->FillDataAscii->text(), QString());
  QVERIFY(!w.FillDialog->KlawiszFill->isEnabled());
  TypeOver(w.FillDialog->FillDataAscii, "a");
  QCOMPARE(w.FillDialog->FillDataHex->text(), QStringLiteral("61"));
  QVERIFY(w.FillDialog->KlawiszFill->isEnabled());
  TypeOver(w.FillDialog->FillDataAscii, "");
  QCOMPARE(w.FillDialog->FillDataHex->text(), QStringLiteral("61"));
  QVERIFY(w.FillDialog->KlawiszFill->isEnabled());
  TypeOver(w.FillDialog->FillDataHex, "0");
  QCOMPARE(w.FillDialog->FillDataAscii->text(), QStringLiteral("."));
}

// All 0x20000 bytes, the ones above a 32 KiB chip included.
void TestFillDialog::clearReachesHiddenBytes() {
  ChipSession s(3);
  TFormularz& w = *s.window;
  for (std::uint32_t a : {0x0u, 0x7FFFu, 0x8000u, 0x1FFFFu}) w.Image.Buffer[a] = 0x00;
  w.RefreshGrid();
  w.Clear1Click();
  QVERIFY(std::all_of(w.Image.Buffer.begin(), w.Image.Buffer.end(), [](std::uint8_t b) { return b == 0xFF; }));
  QCOMPARE(w.CellText(1, 1), QStringLiteral("FF"));
  QCOMPARE(w.Panels[1]->text(), SumPanel(w));
  w.Image.SelectDevice(6);
  w.LayoutGrid();
  QCOMPARE(w.CellText(16, 8192), QStringLiteral("FF"));
}

QTEST_MAIN(TestFillDialog)
#include "tst_fill_dialog.moc"
