#include "image/edit_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/captions.h"
#include "shell/window_font.h"

namespace yelk {

namespace {

QLineEdit* AddField(QGridLayout* grid, int row, const char* name, int maxLength, const char* label) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  field->setMaxLength(maxLength);
  field->setFixedWidth(60);
  grid->addWidget(field, row, 0);
  grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 1);
  return field;
}

}  // namespace

TEditDialog::TEditDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EditDialog"));
  setWindowTitle(QString::fromUtf8(caption::EditDialog));
  setFont(WindowFont());

  auto* address = new QGroupBox(QString::fromUtf8(caption::AddressGroup));
  auto* addressGrid = new QGridLayout(address);
  AdresEdit = AddField(addressGrid, 0, "AdresEdit", 5, caption::HexLabel);

  auto* current = new QGroupBox(QString::fromUtf8(caption::CurrentGroup));
  auto* currentGrid = new QGridLayout(current);
  CurrentEdit = AddField(currentGrid, 0, "CurrentEdit", 2, caption::HexLabel);
  CurrentAscii = AddField(currentGrid, 1, "CurrentAscii", 1, caption::AsciiLabel);
  CurrentEdit->setReadOnly(true);
  CurrentAscii->setReadOnly(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(address);
  layout->addWidget(current);
}

}  // namespace yelk
