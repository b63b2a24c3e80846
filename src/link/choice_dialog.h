// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the port dialog and the chip dialog share: a bevelled frame of radio
// buttons in one exclusive group beside an OK / Cancel column, a fixed size,
// and a place in the middle of the screen.
#include <QDialog>
#include <vector>

class QButtonGroup;
class QFrame;
class QPushButton;
class QRadioButton;
class QHBoxLayout;

namespace yelk {

class ChoiceDialog : public QDialog {
  Q_OBJECT

 public:
  // A radio button: its object name and its caption.
  struct Choice {
    QString name;
    const char* caption;
  };

  QPushButton* OKBtn = nullptr;      // the default button
  QPushButton* CancelBtn = nullptr;  // also Esc
  QFrame* Bevel1 = nullptr;

  // Checks button n (1-based); any other n changes nothing.
  void CheckChoice(unsigned n);
  // Leaves no button checked, which an exclusive group will not do by itself.
  void UncheckAll();
  // The checked button's number, 0 when none is checked.
  unsigned CheckedChoice() const;

 protected:
  // The radio buttons in order: choices[i] is button number i + 1.
  ChoiceDialog(QWidget* parent, const char* name, const char* caption, const std::vector<Choice>& choices);

  // Where a subclass may add widgets beside the buttons, inside the frame.
  QHBoxLayout* FrameRow() const { return m_frameRow; }
  QRadioButton* Button(unsigned n) const;

  void showEvent(QShowEvent* event) override;

 private:
  QButtonGroup* m_group = nullptr;
  QHBoxLayout* m_frameRow = nullptr;
};

}  // namespace yelk
