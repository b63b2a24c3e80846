#include "ui/dialog_fields.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/number_text.h"
#include "ui/spin_button.h"

namespace yelk {

QLineEdit* AddField(QGridLayout* grid, int row, const char* name, int maxLength, const char* label) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  field->setMaxLength(maxLength);
  // Room for the longest text and a little more, in the window's font.
  field->setFixedWidth(field->fontMetrics().horizontalAdvance(QString(maxLength, QLatin1Char('W'))) + 14);
  UseTooltipBackground(field);
  grid->addWidget(field, row, 0);
  if (label) grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 2);
  return field;
}

SpinPair AddSpinPair(QGridLayout* grid, int row, const char* upName, const char* downName) {
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  SpinPair pair{new SpinButton(upName, true), new SpinButton(downName, false)};
  column->addWidget(pair.up);
  column->addWidget(pair.down);
  grid->addLayout(column, row, 1);
  return pair;
}

void UseTooltipBackground(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
  widget->setPalette(palette);
}

void SetDialogFrame(QDialog* dialog, bool onTop) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  dialog->setWindowFlags(flags);
  dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ActivateOnShow(QWidget* dialog) {
  if (!dialog->isActiveWindow()) dialog->activateWindow();
}

void ReturnActivationToOwner(QWidget* dialog) {
  QWidget* owner = dialog->parentWidget();
  if (owner && owner->isVisible()) owner->activateWindow();
}

QString AddressText(std::uint32_t address) { return QString::fromStdString(Hex5(address)); }

QString ByteText(std::uint8_t byte) { return QString::fromStdString(Hex2(byte)); }

}  // namespace yelk
