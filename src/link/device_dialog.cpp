// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/device_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "common/captions.h"
#include "image/device_table.h"
#include "link/chip_picture.h"

namespace yelk {

namespace {

// Button n (radio1, radio2, ...) offers chip n under its name in the table.
std::vector<ChoiceDialog::Choice> ChipChoices() {
  std::vector<ChoiceDialog::Choice> choices;
  for (int n = 1; n <= DeviceCount; ++n) choices.push_back({QStringLiteral("radio%1").arg(n), DeviceAt(n).name});
  return choices;
}

}  // namespace

TDeviceDialog::TDeviceDialog(QWidget* parent)
    : ChoiceDialog(parent, "DeviceDialog", caption::DeviceDialog, ChipChoices()) {
  radio1 = Button(1);
  radio2 = Button(2);
  radio3 = Button(3);
  radio4 = Button(4);
  radio5 = Button(5);
  radio6 = Button(6);
  Image1 = new QLabel;
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(ChipPicture());
  FrameRow()->addWidget(Image1);
}

// The dialog may also be activated again later (after the user looked at
// another window), so the buttons are set before showing and on every
// activation alike.
std::optional<int> TDeviceDialog::Ask(int current) {
  m_current = current;
  FormActivate();
  if (exec() != QDialog::Accepted) return std::nullopt;
  if (const unsigned checked = CheckedChoice()) return int(checked);
  return std::nullopt;  // OK with no button checked chooses nothing
}

void TDeviceDialog::FormActivate() { CheckChoice(unsigned(m_current)); }

// On a busy machine the window system's activation can arrive after OK has
// already closed the dialog; setting the buttons then would replace the
// user's choice with the current chip before Ask reads it.
bool TDeviceDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && isVisible()) FormActivate();
  return ChoiceDialog::event(event);
}

}  // namespace yelk
