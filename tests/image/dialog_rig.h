// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The edit or fill dialog on its own: an image document for a chosen chip,
// erased, and a shown owner window that takes the focus back whenever the
// dialog is hidden or left, as the main window would.
#include <QWidget>
#include <cstdint>

#include "image/edit_dialog.h"
#include "image/fill_dialog.h"
#include "image/image_document.h"

namespace yelk::test {

struct DocumentRig {
  explicit DocumentRig(int chip) {
    document.SelectChip(chip);
    document.Clear();
    owner.resize(200, 100);
    owner.show();
  }
  const MemoryImage& Image() const { return document.Image(); }

  ImageDocument document;
  QWidget owner;
};

struct EditRig : DocumentRig {
  using DocumentRig::DocumentRig;
  // The grid's selected byte, where each activation takes its address from.
  std::uint32_t gridAddress = 0;
  TEditDialog dialog{document, [this] { return gridAddress; }, &owner};
};

struct FillRig : DocumentRig {
  using DocumentRig::DocumentRig;
  TFillDialog dialog{document, &owner};
};

}  // namespace yelk::test
