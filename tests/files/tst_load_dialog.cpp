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
#include <QTimer>
#include <functional>
#include <optional>

#include "dialog_input.h"
#include "files/load_dialog.h"
#include "files/stage_file.h"
#include "ui/spin_button.h"
#include "message_box_closer.h"

using namespace yelk;
using yelk::test::MessageBoxCloser;
using yelk::test::TypeOver;

namespace {

// The load dialog on its own, for a chip, asked as the open command asks it.
struct LoadRig {
  explicit LoadRig(int chip) { image.SelectDevice(chip); }

  // Asks about a file of `dataLength` staged bytes: `body` runs in the dialog
  // once it is the active window, then `button` closes it (Cancel when the
  // button is disabled). Returns the dialog's answer.
  std::optional<LoadChoice> Ask(std::uint32_t dataLength, const std::function<void()>& body,
                                const char* button = "OKBtn") {
    StagedFile staged;
    staged.dataLength = dataLength;
    QTimer::singleShot(0, &dialog, [&] {
      if (!QTest::qWaitFor([&] { return dialog.isActiveWindow(); })) qWarning("the load dialog never became active");
      body();
      if (dialog.isVisible()) QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
      if (dialog.isVisible()) dialog.reject();
    });
    return dialog.Ask(QStringLiteral("/tmp/plik.bin"), FileKind::Binary, staged);
  }

  QStringList Fields() const {
    return {dialog.InputStart->text(), dialog.InputStop->text(), dialog.BufferOffset->text(), dialog.DataSize->text()};
  }

  MemoryImage image;
  TLoadDialog dialog{image, nullptr};
};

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
  LoadRig rig(chip);
  TLoadDialog& d = rig.dialog;
  const std::optional<LoadChoice> choice = rig.Ask(std::uint32_t(dataLength), [&] {
    QCOMPARE(rig.Fields(), fields);
    QVERIFY(d.RadioBank0->isChecked());
    QVERIFY(!d.RadioBank1->isChecked());
    QCOMPARE(d.RadioBank0->isEnabled(), banks);
    QCOMPARE(d.RadioBank1->isEnabled(), banks);
    QVERIFY(d.DataSize->isReadOnly());
    QCOMPARE(d.OKBtn->isEnabled(), ok);
    QVERIFY(d.ClearBuff->isChecked());
  });
  // OK answers with the defaults; with nothing staged only Cancel is left.
  QCOMPARE(choice.has_value(), ok);
  if (ok) {
    QCOMPARE(choice->first, 0u);
    QCOMPARE(choice->last, fields[1].toUInt(nullptr, 16));
    QCOMPARE(choice->offset, 0u);
    QVERIFY(choice->eraseFirst);
    QVERIFY(!choice->bank1);
  }
  QCOMPARE(d.FileName->text(), QStringLiteral("/tmp/plik.bin"));
  QCOMPARE(d.FileType->text(), QStringLiteral("BIN"));
}

// The fifth digit of 08000 is out of range; the activation after the message
// brings every field back to its default, the start included.
void TestLoadDialog::rejectedStopRestoresDefaults() {
  LoadRig rig(1);
  TLoadDialog& d = rig.dialog;
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  const std::optional<LoadChoice> choice = rig.Ask(0x8000, [&] {
    TypeOver(d.InputStart, "00010");
    TypeOver(d.InputStop, "08000");
    QCOMPARE(closer.Texts(), QStringList{"Adress out of range !"});
    QTRY_COMPARE(rig.Fields(), (QStringList{"00000", "07FFF", "00000", "032768"}));
    QTest::qWait(100);
    QCOMPARE(closer.Count(), 1);
  });
  QVERIFY(choice);
  QCOMPARE(choice->first, 0u);
  QCOMPARE(choice->last, 0x7FFFu);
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
  LoadRig rig(1);
  TLoadDialog& d = rig.dialog;
  const std::optional<LoadChoice> choice = rig.Ask(0x8000, [&] {
    TypeOver(d.InputStop, "00200");
    TypeOver(d.InputStart, "00100");
    // Pasted as one change: typed digit by digit, the first 0 of a stop would
    // already pull the start down to 0.
    QLineEdit* edit = d.findChild<QLineEdit*>(field);
    edit->selectAll();
    edit->insert(typed);
    QCOMPARE(rig.Fields(), fields);
  });
  QVERIFY(choice);
  QCOMPARE(choice->first, fields[0].toUInt(nullptr, 16));
  QCOMPARE(choice->last, fields[1].toUInt(nullptr, 16));
  QCOMPARE(choice->offset, fields[2].toUInt(nullptr, 16));
}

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
  LoadRig rig(chip);
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  rig.Ask(std::uint32_t(dataLength), [&] {
    auto* edit = rig.dialog.findChild<QLineEdit*>(field);
    TypeOver(edit, typed);
    // A rejected value's message is followed by the activation that puts
    // the defaults back.
    if (!accepted) QTRY_COMPARE(closer.Count(), 1);
    QCOMPARE(edit->text() == typed, accepted);
  }, "Button1");
  QCOMPARE(closer.Texts(), accepted ? QStringList{} : QStringList{"Adress out of range !"});
}

void TestLoadDialog::spinLimits() {
  LoadRig rig(6);
  TLoadDialog& d = rig.dialog;
  rig.Ask(0x20000, [&] {
    const auto press = [](SpinButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
    press(d.SpeedButton3);
    QCOMPARE(d.InputStop->text(), QStringLiteral("1FFFF"));
    press(d.SpeedButton2);
    QCOMPARE(d.InputStart->text(), QStringLiteral("00000"));
    d.InputStart->setText("1FFFF");
    press(d.SpeedButton1);
    QCOMPARE(d.InputStart->text(), QStringLiteral("1FFFF"));
    d.InputStop->setText("0");
    press(d.SpeedButton4);
    QCOMPARE(d.InputStop->text(), QStringLiteral("00000"));
    QCOMPARE(d.InputStart->text(), QStringLiteral("00000"));
    d.BufferOffset->setText("0FFFE");
    press(d.SpeedButton5);
    press(d.SpeedButton5);
    QCOMPARE(d.BufferOffset->text(), QStringLiteral("0FFFF"));
    d.BufferOffset->setText("1");
    press(d.SpeedButton6);
    press(d.SpeedButton6);
    QCOMPARE(d.BufferOffset->text(), QStringLiteral("00000"));
  }, "Button1");
}

void TestLoadDialog::emptyFieldDisablesOk() {
  LoadRig rig(1);
  TLoadDialog& d = rig.dialog;
  const std::optional<LoadChoice> choice = rig.Ask(0x8000, [&] {
    for (QLineEdit* field : {d.InputStart, d.InputStop, d.BufferOffset}) {
      TypeOver(field, "");
      QVERIFY2(!d.OKBtn->isEnabled(), qPrintable(field->objectName()));
      QTest::keyClicks(field, "1");
      QVERIFY2(d.OKBtn->isEnabled(), qPrintable(field->objectName()));
    }
  });
  QVERIFY(choice);
  QCOMPARE(choice->first, 1u);
  QCOMPARE(choice->last, 1u);
  QCOMPARE(choice->offset, 1u);
}

// Restores start, stop and offset and checks "Wyczyść bufor"; the bank stays.
void TestLoadDialog::defaultsButton() {
  LoadRig rig(6);
  TLoadDialog& d = rig.dialog;
  const std::optional<LoadChoice> choice = rig.Ask(0x20000, [&] {
    TypeOver(d.InputStart, "00010");
    TypeOver(d.InputStop, "00020");
    TypeOver(d.BufferOffset, "00030");
    d.RadioBank1->click();
    d.ClearBuff->click();
    QTest::mouseClick(d.Button2, Qt::LeftButton);
    QCOMPARE(rig.Fields(), (QStringList{"00000", "1FFFF", "00000", "131072"}));
    QVERIFY(d.ClearBuff->isChecked());
    QVERIFY(d.RadioBank1->isChecked());
  });
  QVERIFY(choice);
  QCOMPARE(choice->offset, 0u);
  QVERIFY(choice->eraseFirst);
  QVERIFY(choice->bank1);
}

// ClearBuff keeps the user's choice from one asking to the next; Cancel
// answers nothing.
void TestLoadDialog::clearBuffRemembered() {
  LoadRig rig(1);
  TLoadDialog& d = rig.dialog;
  std::optional<LoadChoice> choice = rig.Ask(0x100, [&] { d.ClearBuff->click(); });
  QVERIFY(choice);
  QVERIFY(!choice->eraseFirst);
  QVERIFY(!d.isVisible());
  choice = rig.Ask(0x100, [&] { QVERIFY(!d.ClearBuff->isChecked()); }, "Button1");
  QVERIFY(!choice);
}

QTEST_MAIN(TestLoadDialog)
#include "tst_load_dialog.moc"
