// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule every hexadecimal text field of the edit, fill and load dialogs
// follows, on every change of its text (typed, pasted or set by the program):
// a character that is not a hex digit puts the previous text back and shows
// "Data format error !"; a value above the field's limit does the same with
// "Adress out of range !"; only an accepted text runs the field's action.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QLineEdit;

namespace yelk {

class HexFieldRule : public QObject {
 public:
  using Limit = std::function<std::uint32_t()>;
  using Action = std::function<void()>;

  // `limit` is asked at each change, since it follows the chip or the file.
  // `action` runs after an accepted change, and after the field was emptied
  // (an empty text passes the character check); Value() then still holds the
  // last accepted value, so spin buttons and readers step from it.
  HexFieldRule(QLineEdit* field, Limit limit, Action action);

  std::uint32_t Value() const { return m_value; }

  // A spin button's press: one step from Value() within 0..the limit, written
  // into the field in five digits even where a bound leaves the value as it
  // was; the rule then runs on the text.
  void Step(bool up);

 private:
  void TextChanged(const QString& text);
  void Reject(const char* message);

  QLineEdit* m_field;
  Limit m_limit;
  Action m_action;
  QString m_accepted;  // the text to put back
  std::uint32_t m_value = 0;
  bool m_puttingBack = false;
};

// Typed and pasted letters come out in upper case.
void ConvertTypingToUpperCase(QLineEdit* field);

}  // namespace yelk
