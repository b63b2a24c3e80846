// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image the station programs, in large type: its byte sum and CRC as the
// status bar and yelkisp-cli sum give them (before any serial number), to be
// held against the approved firmware's; below, what the station says about
// it before a round (a file that changed, a serial field over the data).
#include <QWidget>
#include <optional>

#include "image/memory_image.h"
#include "station/station_image.h"
#include "station/station_setup.h"

class QLabel;

namespace yelk {

class ImagePanel : public QWidget {
  Q_OBJECT

 public:
  explicit ImagePanel(QWidget* parent = nullptr);

  // The sums of an image, with nothing said about it (at launch); none:
  // no image could be read.
  void Preview(const std::optional<MemoryImage>& image);
  // Judges a round's image for `setup` and shows what came of it; the
  // reason the round must not start, or none.
  std::optional<QString> Admit(const MemoryImage& image, const StationSetup& setup);

 private:
  void ShowSums(const std::optional<ImageSums>& sums);

  QLabel* m_sums;
  QLabel* m_notes;
  RoundImageWatch m_watch;
};

}  // namespace yelk
