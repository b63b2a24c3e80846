// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/choice_dialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/window_font.h"

namespace yelk {

namespace {

// Builds the dialog once from the list of choices; after that the button group alone holds the
// selection, under ids that start at 1. CheckChoice, UncheckAll and CheckedChoice all go through
// that group, so a subclass can set the selection before the dialog runs and read it after it has
// closed. OK and Cancel only end the dialog and leave the selection as it is.
constexpr int ButtonWidth = 75;

QPushButton* MakeButton(const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption));
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedWidth(ButtonWidth);
  return button;
}

}  // namespace

ChoiceDialog::ChoiceDialog(QWidget* parent, const char* name, const char* caption,
                           const std::vector<Choice>& choices)
    : QDialog(parent) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(QString::fromUtf8(caption));
  setFont(WindowFont());
  setModal(true);

  Bevel1 = new QFrame;
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  m_frameRow = new QHBoxLayout(Bevel1);
  auto* column = new QVBoxLayout;
  m_frameRow->addLayout(column);
  m_group = new QButtonGroup(this);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(choices[i].caption));
    radio->setObjectName(choices[i].name);
    // Counting from 1 keeps 0 free for CheckedChoice to mean none.
    m_group->addButton(radio, int(i + 1));
    column->addWidget(radio);
  }
  column->addStretch();

  OKBtn = MakeButton("OKBtn", "OK");
  OKBtn->setDefault(true);
  CancelBtn = MakeButton("CancelBtn", "Cancel");
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Bevel1);
  layout->addLayout(buttons);
  // Holds the dialog at its size hint, so it also fits widgets a subclass adds to the frame later.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QRadioButton* ChoiceDialog::Button(unsigned n) const {
  // An unknown id gives a null button, which the cast passes on; callers must test for it.
  return qobject_cast<QRadioButton*>(m_group->button(int(n)));
}

void ChoiceDialog::CheckChoice(unsigned n) {
  if (QRadioButton* radio = Button(n)) radio->setChecked(true);
}

void ChoiceDialog::UncheckAll() {
  // The group has to be made exclusive again afterwards, or several buttons could be checked at
  // once.
  m_group->setExclusive(false);
  for (QAbstractButton* button : m_group->buttons()) button->setChecked(false);
  m_group->setExclusive(true);
}

unsigned ChoiceDialog::CheckedChoice() const {
  const int id = m_group->checkedId();
  // checkedId() is -1 when no button is checked.
  return id > 0 ? unsigned(id) : 0;
}

void ChoiceDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

}  // namespace yelk
