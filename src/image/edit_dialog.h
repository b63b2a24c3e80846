#pragma once
// The cell edit dialog "Edycja". For now it holds the fields that the hex
// grid fills when a cell is selected; writing bytes comes with the dialog's
// own rules.
#include <QDialog>

class QLineEdit;

namespace yelk {

class TEditDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TEditDialog(QWidget* parent = nullptr);

  QLineEdit* AdresEdit = nullptr;     // the address, "%05hlX"
  QLineEdit* CurrentEdit = nullptr;   // the byte at the address, "%02hX"
  QLineEdit* CurrentAscii = nullptr;  // the byte as a character
};

}  // namespace yelk
