// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/hex_field_rule.h"

#include <QLineEdit>
#include <QValidator>

#include "common/hex_field.h"
#include "common/texts.h"
#include "ui/hex_text.h"
#include "ui/message_box.h"

namespace yelk {

namespace {

// Accepts everything, so that a wrong character still reaches the rule and
// its message; it only upper-cases.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// The dialog becomes the active window again when its message box closes.
// Some platforms (the offscreen one, a window manager that gave the focus
// elsewhere) leave no window active then; asking for the activation here makes
// the dialog's activation handler run exactly once, from the activation
// event, on every platform.
void ReactivateAfterMessage(QWidget* window) {
  if (window->isVisible() && !window->isActiveWindow()) window->activateWindow();
}

}  // namespace

HexFieldRule::HexFieldRule(QLineEdit* field, Limit limit, Action action)
    : QObject(field), m_field(field), m_limit(std::move(limit)), m_action(std::move(action)),
      m_accepted(field->text()) {
  connect(field, &QLineEdit::textChanged, this, &HexFieldRule::TextChanged);
}

void HexFieldRule::Step(bool up) {
  std::uint32_t value = m_value;
  if (up && value < m_limit()) ++value;
  if (!up && value > 0) --value;
  m_field->setText(AddressText(value));
}

void HexFieldRule::TextChanged(const QString& text) {
  // The text being put back was accepted before and its value is still the
  // field's: running the rule again on it would change nothing.
  if (m_puttingBack) return;
  const QByteArray latin = text.toUtf8();
  const HexFieldCheck check = CheckHexField(std::string_view(latin.constData(), std::size_t(latin.size())), m_limit());
  switch (check.verdict) {
    case HexFieldVerdict::BadCharacter:
      return Reject(text::DataFormatError);
    case HexFieldVerdict::OutOfRange:
      return Reject(text::AddressOutOfRange);
    case HexFieldVerdict::Accepted:
      m_value = check.value;
      break;
    case HexFieldVerdict::Empty:
      break;
  }
  m_accepted = text;
  m_action();
}

void HexFieldRule::Reject(const char* message) {
  m_puttingBack = true;
  m_field->setText(m_accepted);
  m_puttingBack = false;
  QWidget* window = m_field->window();
  ShowMessage(window, message);
  ReactivateAfterMessage(window);
}

void ConvertTypingToUpperCase(QLineEdit* field) { field->setValidator(new UpperCaseValidator(field)); }

}  // namespace yelk
