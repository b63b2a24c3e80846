#include "link/device_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "link/chip_picture.h"
#include "common/captions.h"
#include "shell/main_window.h"

namespace yelk {

TDeviceDialog::TDeviceDialog(QWidget* parent)
    : ChoiceDialog(parent, "DeviceDialog", caption::DeviceDialog,
                   {{"radio1", caption::ChipChoices[0]},
                    {"radio2", caption::ChipChoices[1]},
                    {"radio3", caption::ChipChoices[2]},
                    {"radio4", caption::ChipChoices[3]},
                    {"radio5", caption::ChipChoices[4]},
                    {"radio6", caption::ChipChoices[5]}}) {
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
std::uint8_t TDeviceDialog::ChooseDevice() {
  FormActivate();
  if (exec() != QDialog::Accepted) return 0;
  return std::uint8_t(CheckedChoice());
}

void TDeviceDialog::FormActivate() {
  const auto* owner = qobject_cast<const TFormularz*>(parentWidget());
  if (!owner) owner = Formularz;
  if (owner) CheckChoice(owner->Image.DeviceIndex);
}

bool TDeviceDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return ChoiceDialog::event(event);
}

}  // namespace yelk
