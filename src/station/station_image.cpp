// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_image.h"

#include <filesystem>

#include "common/number_text.h"
#include "common/texts.h"
#include "files/file_kind.h"
#include "files/load_copy.h"
#include "files/stage_file.h"
#include "production/file_doubts.h"
#include "production/image_checks.h"
#include "production/production_errors.h"

namespace yelk {

MemoryImage LoadStationImage(const std::string& path, int chip) {
  MemoryImage image;
  image.SelectDevice(chip);
  // Addresses the file does not cover keep the erased value, as only the file's own data is copied
  // in below.
  image.Erase();
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // This has to come before the file is opened, since opening a FIFO can block. A missing path, or
  // one whose status can't be had, passes on to the read below. Links are followed, so a link to a
  // regular file is accepted.
  if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw production::FileError(path + ": " + text::FileNotRegular.str());
  const FileKind kind = FileKindOfPath(path);
  const StagedFile staged = StageFile(path, kind, image.LastAddress, {}, FileReading::WholeFile);
  production::CheckRead({staged.read.status, staged.read.systemError}, kind, path);
  const std::vector<production::FileDoubt> doubts = production::DoubtsOf(staged);
  // One doubt is enough to refuse the file, and only the first is put into the message.
  if (!doubts.empty())
    throw production::FileError(path + ": " + production::DoubtText(doubts.front(), staged, image.LastAddress));
  CopyStagedRange(DefaultLoadChoice(staged.dataLength), staged, image);
  return image;
}

// The reason for a failure is dropped here; a caller that has to show it uses LoadStationImage.
std::optional<MemoryImage> TryStationImage(const std::string& path, int chip) {
  if (path.empty()) return std::nullopt;
  try {
    return LoadStationImage(path, chip);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {

std::string ChangeText(const std::string& file, const ImageSums& before, const ImageSums& now) {
  return std::string(file.empty() ? text::StationImageChanged : text::StationFileChanged) + text::StationChangedSum +
         Hex4(before.sum) + text::StationChangedTo + Hex4(now.sum) + text::StationChangedCrc + Hex4(before.crc) +
         text::StationChangedTo + Hex4(now.crc);
}

}  // namespace

ImageVerdict RoundImageWatch::Judge(const MemoryImage& image, const std::string& file,
                                    std::optional<std::uint16_t> expectedCrc,
                                    const std::optional<SerialField>& serialField) {
  ImageVerdict verdict;
  verdict.sums = ComputeImageSums(image);
  // On the first call there is no last round, so nothing counts as changed.
  const bool sameSetup = m_last && m_last->file == file && m_last->chip == image.DeviceIndex &&
                         m_last->expectedCrc == expectedCrc;
  const bool changed =
      sameSetup && (m_last->sums.sum != verdict.sums.sum || m_last->sums.crc != verdict.sums.crc);
  if (changed) verdict.notes.push_back(ChangeText(file, m_last->sums, verdict.sums));
  try {
    // An image that does not match the pinned CRC throws, and the catch below turns that into the
    // refusal text, so this error does not leave Judge.
    production::CheckApprovedImage(image, expectedCrc);
    // The same CRC over other contents: the pin holds the last round's.
    if (changed && expectedCrc) verdict.refusal = text::StationChangedWhilePinned;
  } catch (const production::FileError& error) {
    verdict.refusal = error.what();
  }
  if (serialField)
    if (const auto note = production::SerialOverDataNote(*serialField, image))
      verdict.notes.push_back(text::StationNote + *note);
  // A refused image is not remembered, so the next one is still compared with the last accepted.
  // If A was accepted under a pin and B, with the same CRC but another sum, is refused, trying B
  // again is refused too, while A passes. Without a pin the changed image is remembered, so its
  // note is given once.
  if (!verdict.refusal) m_last = Round{file, image.DeviceIndex, expectedCrc, verdict.sums};
  return verdict;
}

}  // namespace yelk
