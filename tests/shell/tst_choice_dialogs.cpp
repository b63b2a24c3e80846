// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The port dialog and the chip dialog on their own: controls, what OK,
// Cancel and Esc return, and how their radio buttons keep and lose state.
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <optional>

#include "link/device_dialog.h"
#include "link/serial_dialog.h"
#include "modal_script.h"

using namespace yelk;
using yelk::test::ModalScript;

namespace {

QStringList CheckedNames(const QDialog& dialog) {
  QStringList names;
  for (const QRadioButton* radio : dialog.findChildren<QRadioButton*>())
    if (radio->isChecked()) names << radio->objectName();
  return names;
}

ModalScript::Answer PressEsc() {
  return [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); };
}

}  // namespace

class TestChoiceDialogs : public QObject {
  Q_OBJECT
 private slots:
  void serialDialogControls();
  void execute_data();
  void execute();
  void portButtonsExclusiveAndClearable();
  void deviceDialogControls();
  void chooseDevice_data();
  void chooseDevice();
  void formActivateLeavesButtonsForOtherIndex();
};

void TestChoiceDialogs::serialDialogControls() {
  TSerialDialog dialog;
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Wybierz port"));
  QVERIFY(dialog.OKBtn->isDefault());
  QCOMPARE(dialog.OKBtn->objectName(), QStringLiteral("OKBtn"));
  QCOMPARE(dialog.CancelBtn->text(), QStringLiteral("Cancel"));
  QCOMPARE(dialog.Bevel1->objectName(), QStringLiteral("Bevel1"));
  QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
  const QRadioButton* buttons[] = {dialog.findChild<QRadioButton*>("com1check"), dialog.findChild<QRadioButton*>("com2check"),
                                   dialog.findChild<QRadioButton*>("com3check"), dialog.findChild<QRadioButton*>("com4check")};
  for (int n = 1; n <= 4; ++n) {
    QCOMPARE(buttons[n - 1]->objectName(), QStringLiteral("com%1check").arg(n));
    QCOMPARE(buttons[n - 1]->text(), QStringLiteral("Port szeregowy COM%1").arg(n));
    QVERIFY(buttons[n - 1]->parentWidget() == dialog.Bevel1);
  }
  QVERIFY(CheckedNames(dialog).isEmpty());
}

// The port last chosen with OK is `before` (0: none yet); the user checks
// `radio` (or nothing) and leaves with `button` (OK, Cancel or Esc). `after`
// is the answer, none for -1.
void TestChoiceDialogs::execute_data() {
  QTest::addColumn<int>("before");
  QTest::addColumn<QString>("radio");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("after");
  QTest::addColumn<int>("next");  // the answer of OK with none checked, next time
  QTest::newRow("OK with COM3") << 0 << "com3check" << "OKBtn" << 3 << 3;
  QTest::newRow("OK with COM1 over 4") << 4 << "com1check" << "OKBtn" << 1 << 1;
  QTest::newRow("OK with none keeps 0") << 0 << "" << "OKBtn" << 0 << 0;
  QTest::newRow("OK with none keeps 2") << 2 << "" << "OKBtn" << 2 << 2;
  QTest::newRow("Cancel after COM4") << 2 << "com4check" << "CancelBtn" << -1 << 2;
  QTest::newRow("Esc after COM4") << 1 << "com4check" << "Esc" << -1 << 1;
}

void TestChoiceDialogs::execute() {
  QFETCH(int, before);
  QFETCH(QString, radio);
  QFETCH(QString, button);
  QFETCH(int, after);
  QFETCH(int, next);
  TSerialDialog dialog;
  ModalScript script;
  if (before != 0) {
    script.Then(ModalScript::Click("OKBtn", QStringLiteral("com%1check").arg(before)));
    QCOMPARE(dialog.Ask(0), std::optional<std::uint8_t>(std::uint8_t(before)));
    dialog.UncheckAll();
  }
  if (button == "Esc") {
    script.Then([radio](QDialog& d) {
      d.findChild<QRadioButton*>(radio)->setChecked(true);
      QTest::keyClick(&d, Qt::Key_Escape);
    });
  } else {
    script.Then(ModalScript::Click(button, radio));
  }
  const std::optional<std::uint8_t> answer = dialog.Ask(0);
  QCOMPARE(answer.has_value(), after >= 0);
  if (answer) QCOMPARE(int(*answer), after);
  QVERIFY(!dialog.isVisible());
  // The buttons keep what the user left, whichever way the dialog closed.
  QCOMPARE(CheckedNames(dialog), radio.isEmpty() ? QStringList() : QStringList{radio});
  // The port kept for the next OK with no button checked.
  dialog.UncheckAll();
  script.Then(ModalScript::Click("OKBtn"));
  QCOMPARE(dialog.Ask(0), std::optional<std::uint8_t>(std::uint8_t(next)));
}

void TestChoiceDialogs::portButtonsExclusiveAndClearable() {
  TSerialDialog dialog;
  dialog.CheckChoice(2);
  dialog.findChild<QRadioButton*>("com3check")->click();
  QCOMPARE(CheckedNames(dialog), QStringList{"com3check"});
  dialog.UncheckAll();
  QVERIFY(CheckedNames(dialog).isEmpty());
  QCOMPARE(dialog.CheckedChoice(), 0u);
  // Still one group after clearing: a second check replaces the first.
  dialog.CheckChoice(1);
  dialog.CheckChoice(4);
  QCOMPARE(CheckedNames(dialog), QStringList{"com4check"});
  dialog.CheckChoice(5);
  QCOMPARE(dialog.CheckedChoice(), 4u);
}

void TestChoiceDialogs::deviceDialogControls() {
  TDeviceDialog dialog;
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Select device"));
  const QStringList captions = {"W78E516B", "W78LE516", "W78E58B", "W78LE58", "W78E858", "W77E532"};
  for (int n = 1; n <= 6; ++n) {
    auto* radio = dialog.findChild<QRadioButton*>(QStringLiteral("radio%1").arg(n));
    QVERIFY(radio);
    QCOMPARE(radio->text(), captions[n - 1]);
  }
  QVERIFY(dialog.OKBtn->isDefault());
  QCOMPARE(dialog.Image1->objectName(), QStringLiteral("Image1"));
  // The picture is drawn, not empty: its middle is the package's dark body.
  const QImage picture = dialog.Image1->pixmap().toImage();
  QVERIFY(!picture.isNull());
  QVERIFY(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 4)) == 255);
  QVERIFY(qGray(picture.pixel(picture.width() / 2, picture.height() / 4)) < 80);
  QVERIFY(CheckedNames(dialog).isEmpty());
}

// The current chip, what the user does, Ask's answer (0: none)
// and the button that was checked when the dialog came up. On a busy machine
// the window system's activation of the dialog can arrive after the answer
// closed it (`lateActivation`); it must not undo the choice.
void TestChoiceDialogs::chooseDevice_data() {
  QTest::addColumn<int>("deviceIndex");
  QTest::addColumn<QString>("radio");
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("lateActivation");
  QTest::addColumn<int>("result");
  QTest::newRow("OK keeps the current chip 4") << 4 << "" << "OKBtn" << false << 4;
  QTest::newRow("OK with W77E532") << 1 << "radio6" << "OKBtn" << false << 6;
  QTest::newRow("OK with W78LE516") << 6 << "radio2" << "OKBtn" << false << 2;
  QTest::newRow("Cancel after a click") << 3 << "radio5" << "CancelBtn" << false << 0;
  QTest::newRow("Esc") << 2 << "" << "Esc" << false << 0;
  QTest::newRow("OK with W78E58B, activated late") << 1 << "radio3" << "OKBtn" << true << 3;
  QTest::newRow("Cancel, activated late") << 3 << "radio5" << "CancelBtn" << true << 0;
}

void TestChoiceDialogs::chooseDevice() {
  QFETCH(int, deviceIndex);
  QFETCH(QString, radio);
  QFETCH(QString, button);
  QFETCH(bool, lateActivation);
  QFETCH(int, result);
  TDeviceDialog dialog;
  ModalScript script;
  QStringList checkedOnShow;
  script.Then([&, radio, button](QDialog& d) {
    checkedOnShow = CheckedNames(d);
    if (button == "Esc") return PressEsc()(d);
    ModalScript::Click(button, radio)(d);
    if (lateActivation) {
      QEvent activate(QEvent::WindowActivate);
      QCoreApplication::sendEvent(&d, &activate);
    }
  });
  QCOMPARE(dialog.Ask(deviceIndex).value_or(0), result);
  QCOMPARE(checkedOnShow, QStringList{QStringLiteral("radio%1").arg(deviceIndex)});
  QCOMPARE(script.AnswersLeft(), 0);
}

// A current chip outside 1..6 checks no button: the dialog shows what was
// checked before.
void TestChoiceDialogs::formActivateLeavesButtonsForOtherIndex() {
  TDeviceDialog dialog;
  dialog.CheckChoice(3);
  ModalScript script;
  QStringList checkedOnShow;
  const auto look = [&](QDialog& d) {
    checkedOnShow = CheckedNames(d);
    ModalScript::Click("CancelBtn")(d);
  };
  for (int index : {0, 7, 255}) {
    script.Then(look);
    QVERIFY(!dialog.Ask(index));
    QCOMPARE(checkedOnShow, QStringList{"radio3"});
  }
  script.Then(look);
  QVERIFY(!dialog.Ask(5));
  QCOMPARE(checkedOnShow, QStringList{"radio5"});
}

QTEST_MAIN(TestChoiceDialogs)
#include "tst_choice_dialogs.moc"
