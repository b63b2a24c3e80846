// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/image_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "common/texts.h"
#include "production/image_checks.h"

namespace yelk {

namespace {

// Shows an image's byte sum and CRC in large type, with orange notes under them. Preview computes
// the sums itself and wipes the notes, while Admit hands the image to m_watch and takes sums,
// notes and a possible refusal from its verdict. The same m_watch serves each Admit call, and
// Preview leaves it alone.
constexpr double SumsScale = 2.0;

}  // namespace

ImagePanel::ImagePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StationImage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_sums = new QLabel(this);
  m_sums->setObjectName(QStringLiteral("StationImageSums"));
  QFont type = m_sums->font();
  // Scaled from the label's own font, so a 10-point font gives 20-point sums.
  type.setPointSizeF(type.pointSizeF() * SumsScale);
  type.setBold(true);
  m_sums->setFont(type);
  m_sums->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_notes = new QLabel(this);
  m_notes->setObjectName(QStringLiteral("StationImageNotes"));
  m_notes->setWordWrap(true);
  m_notes->setStyleSheet(QStringLiteral("color: #b35c00; font-weight: bold"));
  layout->addWidget(m_sums);
  layout->addWidget(m_notes);
  ShowSums(std::nullopt);
}

void ImagePanel::ShowSums(const std::optional<ImageSums>& sums) {
  m_sums->setText(sums ? QString::fromStdString(SumText(*sums) + "    " + CrcText(*sums))
                       : QString::fromUtf8(text::StationNoSums));
}

void ImagePanel::Preview(const std::optional<MemoryImage>& image) {
  m_notes->clear();
  ShowSums(image ? std::optional(ComputeImageSums(*image)) : std::nullopt);
}

std::optional<QString> ImagePanel::Admit(const MemoryImage& image, const StationSetup& setup) {
  std::optional<std::uint16_t> expected;
  // An empty field means no CRC is expected. One that does not parse returns before Judge, so
  // m_watch does not see this image and the sums shown before stay.
  if (!setup.expectCrc.isEmpty()) {
    expected = production::ParseExpectedCrc(setup.expectCrc.toStdString());
    if (!expected) {
      m_notes->clear();
      return QString::fromUtf8(text::StationBadExpectCrc);
    }
  }
  const std::optional<SerialField> field = ParseSerialField(setup.serialField.trimmed().toStdString());
  const ImageVerdict verdict = m_watch.Judge(image, setup.file.toStdString(), expected, field);
  ShowSums(verdict.sums);
  QStringList notes;
  for (const std::string& note : verdict.notes) notes << QString::fromStdString(note);
  m_notes->setText(notes.join('\n'));
  // Returned last, so a refused image still has its sums and notes on screen.
  if (verdict.refusal) return QString::fromStdString(*verdict.refusal);
  return std::nullopt;
}

}  // namespace yelk
