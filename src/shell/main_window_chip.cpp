// Choosing the chip: the chip dialog, then the grid, the checksums and the
// edit and fill dialogs follow the new chip's size. The image itself is kept:
// bytes above the new last address come back with a larger chip.
#include <QLineEdit>
#include <cctype>
#include <optional>

#include "common/number_text.h"
#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "link/device_dialog.h"
#include "shell/main_window.h"
#include "shell/windows.h"

namespace yelk {

namespace {

// A hex field's value: its whole text as an unsigned hex number. A text with
// anything but hex digits has none (the field's own rule never leaves one).
std::optional<std::uint32_t> HexFieldValue(const QString& text) {
  std::uint32_t value = 0;
  for (const QChar c : text) {
    const char ch = c.toLatin1();
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    value = value * 16 + std::uint32_t(ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10);
  }
  return value;
}

}  // namespace

void TFormularz::Selectdevice1Click() {
  Trace("Selectdevice1Click");
  if (!DeviceDialog) return;
  const std::uint8_t chosen = DeviceDialog->ChooseDevice();
  if (chosen == 0) return;
  SelectDevice(chosen);
  LayoutGrid();
  RefreshGrid();
  FitEditDialogsToChip();
}

// Setting the texts runs the fields' change rules, so the edit address and
// the fill range follow.
void TFormularz::FitEditDialogsToChip() {
  const QString last = QString::fromStdString(Hex5(Image.LastAddress));
  if (EditDialog) {
    const auto address = HexFieldValue(EditDialog->AdresEdit->text());
    if (address && *address > Image.LastAddress) EditDialog->AdresEdit->setText(last);
  }
  if (FillDialog) FillDialog->FillStop->setText(last);
}

}  // namespace yelk
