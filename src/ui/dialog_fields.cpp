// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_fields.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/captions.h"
#include "ui/spin_button.h"

namespace yelk {

// Builds the parts that dialogs are assembled from and returns pointers for the caller to connect.
// A row of the grid has the text field in column 0, the spin buttons in column 1 and the label in
// column 2, counted from 0, so AddField and AddSpinPair can fill the same row independently.
// Widgets start without a parent and get one from the layout that takes them in, once that layout
// belongs to a widget.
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
  // No gap or margin, so the two buttons touch and read as one control.
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  SpinPair pair{new SpinButton(upName, true), new SpinButton(downName, false)};
  column->addWidget(pair.up);
  column->addWidget(pair.down);
  grid->addLayout(column, row, 1);
  return pair;
}

FieldGroup MakeGroup(const char* title) {
  auto* box = new QGroupBox(QString::fromUtf8(title));
  // Constructing the grid with the box installs it as the box's layout, and the box then owns it.
  return {box, new QGridLayout(box)};
}

AddressGroup MakeAddressGroup(const char* title, const char* field, const char* upName, const char* downName) {
  const FieldGroup group = MakeGroup(title);
  // Five characters hold addresses up to FFFFF.
  QLineEdit* edit = AddField(group.grid, 0, field, 5, caption::HexLabel);
  return {group, edit, AddSpinPair(group.grid, 0, upName, downName)};
}

ValueGroup MakeValueGroup(const char* title, const char* hexName, const char* asciiName) {
  const FieldGroup group = MakeGroup(title);
  QLineEdit* hex = AddField(group.grid, 0, hexName, 2, caption::HexLabel);
  return {group, hex, AddField(group.grid, 1, asciiName, 1, caption::AsciiLabel)};
}

QPushButton* MakeButton(const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

void StackGroups(QDialog* dialog, std::initializer_list<QGroupBox*> groups, QPushButton* button) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(button);
  // Becomes the dialog's own layout, which SetDialogFrame needs; the dialog must not have one
  // already.
  auto* layout = new QVBoxLayout(dialog);
  for (QGroupBox* group : groups) layout->addWidget(group);
  layout->addLayout(buttons);
}

void UseTooltipBackground(QWidget* widget) {
  QPalette palette = widget->palette();
  // Background and text colour are taken as a pair, so the text stays readable when the theme's
  // tooltips are dark.
  palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
  widget->setPalette(palette);
}

void SetDialogFrame(QDialog* dialog, bool onTop) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  // Qt hides a visible window when its flags are set, so this belongs before the dialog is shown.
  dialog->setWindowFlags(flags);
  // Requires a layout to be in place. The dialog is held at its layout's size hint and cannot be
  // resized by the user.
  dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace yelk
