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
using yelk::test::Named;
using yelk::test::TypeOver;

namespace {

// The load dialog on its own, for a chip, asked as the open command asks it.
struct LoadRig {
  // Runs after both members are built, so the dialog cannot learn the chip in its constructor and
  // has to take it from the image when asked.
  explicit LoadRig(int chip) { image.SelectDevice(chip); }

  // Asks about a file of `dataLength` staged bytes: `body` runs in the dialog
  // once it is the active window, then `button` closes it (Cancel when the
  // button is disabled). Returns the dialog's answer.
  std::optional<LoadChoice> Ask(std::uint32_t dataLength, const std::function<void()>& body,
                                const char* button = "OKBtn") {
    // Only the length is set, since these tests look at the fields and the answer and not at
    // staged bytes.
    StagedFile staged;
    staged.dataLength = dataLength;
    // Queued before Ask because Ask blocks until the dialog closes; the timer then fires inside
    // the dialog's own event loop. The captured references stay valid for the same reason.
    QTimer::singleShot(0, &dialog, [&] {
      // Activation puts the defaults back into the fields, so anything the body typed before it
      // would be lost.
      if (!QTest::qWaitFor([&] { return dialog.isActiveWindow(); })) qWarning("the load dialog never became active");
      body();
      // The body may already have closed the dialog. A failed check inside it returns from the
      // body alone, so control still gets here and the dialog is still closed.
      if (dialog.isVisible()) QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
      // A click on a disabled button does nothing. Without this fallback Ask would never return
      // and the test would hang.
      if (dialog.isVisible()) dialog.reject();
    });
    return dialog.Ask(QStringLiteral("/tmp/plik.bin"), FileKind::Binary, staged);
  }

  // Reads the fields as displayed, so comparisons cover the padding too: five hexadecimal digits
  // for the addresses, six decimal digits for the size.
  QStringList Fields() const {
    QStringList texts;
    for (const char* name : {"InputStart", "InputStop", "BufferOffset", "DataSize"})
      texts << Named<QLineEdit>(dialog, name)->text();
    return texts;
  }

  // Has to stay declared above the dialog: members are built in declaration order, and the dialog
  // is constructed from this image.
  MemoryImage image;
  TLoadDialog dialog{image, nullptr};
};

}  // namespace

// Most checks run inside the body given to LoadRig::Ask, while the dialog is open; the answer is
// checked after it returns. A failing check in a body ends the body and not the test function, so
// the checks after Ask still run.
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
  void handlersTraced_data();
  void handlersTraced();
};

void TestLoadDialog::defaults_data() {
  QTest::addColumn<int>("chip");
  QTest::addColumn<int>("dataLength");
  QTest::addColumn<QStringList>("fields");  // start, stop, offset, size
  QTest::addColumn<bool>("banks");
  QTest::addColumn<bool>("ok");
  // The size is stop - start + 1 in decimal: 0x7FFF - 0 + 1 = 32768.
  QTest::newRow("0x8000 bytes") << 1 << 0x8000 << QStringList{"00000", "07FFF", "00000", "032768"} << false << true;
  QTest::newRow("128 KiB chip, whole file") << 6 << 0x20000 << QStringList{"00000", "1FFFF", "00000", "131072"}
                                            << true << true;
  QTest::newRow("one byte") << 1 << 1 << QStringList{"00000", "00000", "00000", "000001"} << false << true;
  // The addresses match those of the one-byte row, yet the size must be 0 and not 1, and OK is
  // disabled.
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
  // Closes with OK. When nothing is staged that button is disabled, so the rig rejects the dialog
  // and the answer is empty.
  const std::optional<LoadChoice> choice = rig.Ask(std::uint32_t(dataLength), [&] {
    QCOMPARE(rig.Fields(), fields);
    QVERIFY(Named<QRadioButton>(d, "RadioBank0")->isChecked());
    QVERIFY(!Named<QRadioButton>(d, "RadioBank1")->isChecked());
    QCOMPARE(Named<QRadioButton>(d, "RadioBank0")->isEnabled(), banks);
    QCOMPARE(Named<QRadioButton>(d, "RadioBank1")->isEnabled(), banks);
    QVERIFY(Named<QLineEdit>(d, "DataSize")->isReadOnly());
    QCOMPARE(Named<QPushButton>(d, "OKBtn")->isEnabled(), ok);
    QVERIFY(Named<QCheckBox>(d, "ClearBuff")->isChecked());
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
  QCOMPARE(Named<QLineEdit>(d, "FileName")->text(), QStringLiteral("/tmp/plik.bin"));
  QCOMPARE(Named<QLabel>(d, "FileType")->text(), QStringLiteral("BIN"));
}

// The fifth digit of 08000 is out of range; the activation after the message
// brings every field back to its default, the start included.
void TestLoadDialog::rejectedStopRestoresDefaults() {
  LoadRig rig(1);
  TLoadDialog& d = rig.dialog;
  // Has to exist before the typing starts, because the message appears in the middle of TypeOver
  // and must be dismissed for the typing to go on. The load dialog itself must stay open.
  MessageBoxCloser closer(MessageBoxCloser::Closes::MessageBoxesOnly);
  const std::optional<LoadChoice> choice = rig.Ask(0x8000, [&] {
    TypeOver(Named<QLineEdit>(d, "InputStart"), "00010");
    TypeOver(Named<QLineEdit>(d, "InputStop"), "08000");
    QCOMPARE(closer.Texts(), QStringList{"Adress out of range !"});
    QTRY_COMPARE(rig.Fields(), (QStringList{"00000", "07FFF", "00000", "032768"}));
    // Leaves time for a late second message: restoring the defaults must not raise another one.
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
  // The stop stays put, so the size is 0x200 - 0x180 + 1 = 0x81, which is 129.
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
    // The stop goes first. Typed after the start, its leading 0 would pull the start down to 0 and
    // the rows would not begin from 00100.
    TypeOver(Named<QLineEdit>(d, "InputStop"), "00200");
    TypeOver(Named<QLineEdit>(d, "InputStart"), "00100");
    // Pasted as one change: typed digit by digit, the first 0 of a stop would
    // already pull the start down to 0.
    QLineEdit* edit = d.findChild<QLineEdit*>(field);
    // With the old text selected, insert replaces it in a single change.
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
  // On chip 6 the offset limit is 0xFFFF whatever the file length, as the short file below shows.
  // On chip 1 it is the last staged address, so 0x1000 bytes allow 00FFF and refuse 01000.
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
    // An accepted value stays as typed; a rejected one has been replaced by the default by now.
    QCOMPARE(edit->text() == typed, accepted);
  }, "Button1");
  // Comparing the whole list also proves that a rejected value brings exactly one message and an
  // accepted one none.
  QCOMPARE(closer.Texts(), accepted ? QStringList{} : QStringList{"Adress out of range !"});
}

// Steps each field at its limits: a press that would leave the range has to keep the value where
// it is.
void TestLoadDialog::spinLimits() {
  LoadRig rig(6);
  TLoadDialog& d = rig.dialog;
  rig.Ask(0x20000, [&] {
    const auto press = [](SpinButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
    press(Named<SpinButton>(d, "SpeedButton3"));
    QCOMPARE(Named<QLineEdit>(d, "InputStop")->text(), QStringLiteral("1FFFF"));
    press(Named<SpinButton>(d, "SpeedButton2"));
    QCOMPARE(Named<QLineEdit>(d, "InputStart")->text(), QStringLiteral("00000"));
    // Equal to the stop, so nothing is pulled and the start is at its upper limit for the next
    // press.
    Named<QLineEdit>(d, "InputStart")->setText("1FFFF");
    press(Named<SpinButton>(d, "SpeedButton1"));
    QCOMPARE(Named<QLineEdit>(d, "InputStart")->text(), QStringLiteral("1FFFF"));
    // Moves the stop below the start of 1FFFF, which pulls the start down to 0 as well. The press
    // that follows finds the stop already at its lowest value.
    Named<QLineEdit>(d, "InputStop")->setText("0");
    press(Named<SpinButton>(d, "SpeedButton4"));
    QCOMPARE(Named<QLineEdit>(d, "InputStop")->text(), QStringLiteral("00000"));
    QCOMPARE(Named<QLineEdit>(d, "InputStart")->text(), QStringLiteral("00000"));
    // One below the limit: the first press reaches 0FFFF and the second must stay there. The
    // downward presses from 1 do the same at 0.
    Named<QLineEdit>(d, "BufferOffset")->setText("0FFFE");
    press(Named<SpinButton>(d, "SpeedButton5"));
    press(Named<SpinButton>(d, "SpeedButton5"));
    QCOMPARE(Named<QLineEdit>(d, "BufferOffset")->text(), QStringLiteral("0FFFF"));
    Named<QLineEdit>(d, "BufferOffset")->setText("1");
    press(Named<SpinButton>(d, "SpeedButton6"));
    press(Named<SpinButton>(d, "SpeedButton6"));
    QCOMPARE(Named<QLineEdit>(d, "BufferOffset")->text(), QStringLiteral("00000"));
  }, "Button1");
}

void TestLoadDialog::emptyFieldDisablesOk() {
  LoadRig rig(1);
  TLoadDialog& d = rig.dialog;
  const std::optional<LoadChoice> choice = rig.Ask(0x8000, [&] {
    // The start comes before the stop, so the stop's 1 is not below the start's 1 and nothing is
    // pulled. Each field is left at 1, which the answer confirms.
    for (QLineEdit* field : {Named<QLineEdit>(d, "InputStart"), Named<QLineEdit>(d, "InputStop"), Named<QLineEdit>(d, "BufferOffset")}) {
      TypeOver(field, "");
      // The loop shares this line among three fields, so the message names the one that failed.
      QVERIFY2(!Named<QPushButton>(d, "OKBtn")->isEnabled(), qPrintable(field->objectName()));
      QTest::keyClicks(field, "1");
      QVERIFY2(Named<QPushButton>(d, "OKBtn")->isEnabled(), qPrintable(field->objectName()));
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
    TypeOver(Named<QLineEdit>(d, "InputStart"), "00010");
    TypeOver(Named<QLineEdit>(d, "InputStop"), "00020");
    TypeOver(Named<QLineEdit>(d, "BufferOffset"), "00030");
    Named<QRadioButton>(d, "RadioBank1")->click();
    Named<QCheckBox>(d, "ClearBuff")->click();
    // Every setting has been moved off its default by hand before this press, the bank included,
    // so that what the button leaves alone can be told from what it resets.
    QTest::mouseClick(Named<QPushButton>(d, "Button2"), Qt::LeftButton);
    QCOMPARE(rig.Fields(), (QStringList{"00000", "1FFFF", "00000", "131072"}));
    QVERIFY(Named<QCheckBox>(d, "ClearBuff")->isChecked());
    QVERIFY(Named<QRadioButton>(d, "RadioBank1")->isChecked());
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
  // Both askings use the same rig and therefore the same dialog object, which is hidden and not
  // destroyed in between. That is where the check mark survives.
  std::optional<LoadChoice> choice = rig.Ask(0x100, [&] { Named<QCheckBox>(d, "ClearBuff")->click(); });
  QVERIFY(choice);
  QVERIFY(!choice->eraseFirst);
  QVERIFY(!d.isVisible());
  // Cancel must yield an empty answer, which replaces the choice kept from the first asking.
  choice = rig.Ask(0x100, [&] { QVERIFY(!Named<QCheckBox>(d, "ClearBuff")->isChecked()); }, "Button1");
  QVERIFY(!choice);
}

void TestLoadDialog::handlersTraced_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("traced");  // in order, the first of them
  // A spin button acts on the press, so its MouseDown handler is announced before the change
  // handler of the field it steps.
  QTest::newRow("start up") << "SpeedButton1" << QStringList{"SpeedButton1MouseDown", "InputStartChange"};
  QTest::newRow("offset up") << "SpeedButton5" << QStringList{"SpeedButton5MouseDown", "BufferOffsetChange"};
  QTest::newRow("stop down") << "SpeedButton4" << QStringList{"SpeedButton4MouseDown", "InputStopChange"};
  QTest::newRow("Domyślne") << "Button2" << QStringList{"Button2Click", "ObliczRozmiar"};
}

// Each button reaches its handler, which announces itself under the form
// designer's name.
void TestLoadDialog::handlersTraced() {
  QFETCH(QString, button);
  QFETCH(QStringList, traced);
  LoadRig rig(6);
  QStringList seen;
  connect(&rig.dialog, &ActivatedDialog::HandlerCalled, this, [&](const QString& name) { seen << name; });
  rig.Ask(0x20000, [&] {
    // Drops whatever was announced while the dialog opened, leaving the handlers that the button
    // sets off.
    seen.clear();
    auto* pressed = Named<QAbstractButton>(rig.dialog, qPrintable(button));
    QTest::mousePress(pressed, Qt::LeftButton);
    QTest::mouseRelease(pressed, Qt::LeftButton);
  }, "Button1");
  // Compares only the leading entries, so further handlers may follow without failing the row.
  QCOMPARE(seen.mid(0, traced.size()), traced);
}

// Widgets, timers and mouse events need an application object and its event loop, which this macro
// provides.
QTEST_MAIN(TestLoadDialog)
#include "tst_load_dialog.moc"
