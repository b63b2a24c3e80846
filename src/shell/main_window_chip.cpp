// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the chip: the chip dialog, then the document's chip. The grid, the
// checksums and the edit and fill dialogs follow the document; the image
// itself is kept: bytes above the new last address come back with a larger
// chip.
#include "image/image_document.h"
#include "link/device_dialog.h"
#include "shell/main_window.h"

namespace yelk {

void TFormularz::ChooseChipCommand() {
  if (const std::optional<int> chosen = m_deviceDialog->Ask(m_document->Image().DeviceIndex))
    m_document->SelectChip(*chosen);
}

}  // namespace yelk
