#pragma once
// The chip dialog's picture: a 40-pin DIP package, drawn when the dialog is made.
#include <QPixmap>

namespace yelk {

QPixmap ChipPicture();

}  // namespace yelk
