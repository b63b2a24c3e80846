// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_dialog.h"

#include "common/captions.h"

namespace yelk {

TSerialDialog::TSerialDialog(QWidget* parent)
    : ChoiceDialog(parent, "SerialDialog", caption::SerialDialog,
                   {{QStringLiteral("com1check"), caption::PortChoices[0]},
                    {QStringLiteral("com2check"), caption::PortChoices[1]},
                    {QStringLiteral("com3check"), caption::PortChoices[2]},
                    {QStringLiteral("com4check"), caption::PortChoices[3]}}) {
  com1check = Button(1);
  com2check = Button(2);
  com3check = Button(3);
  com4check = Button(4);
}

std::optional<std::uint8_t> TSerialDialog::Ask(unsigned current) {
  CheckChoice(current);
  if (exec() != QDialog::Accepted) return std::nullopt;
  if (const unsigned checked = CheckedChoice()) m_chosen = std::uint8_t(checked);
  return m_chosen;
}

}  // namespace yelk
