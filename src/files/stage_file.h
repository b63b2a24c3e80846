// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first stage of the open command, for the window and the command line
// alike: a file of the chosen kind read into a staging image of its own.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "files/intel_hex_reader.h"

namespace yelk {

struct StagedFile {
  // The chip's range starts erased; the file's bytes on top.
  std::unique_ptr<StagingBuffer> bytes = std::make_unique<StagingBuffer>();
  // One past the highest address read; 0 when nothing was.
  std::uint32_t dataLength = 0;
  FileKind kind = FileKind::Hex;
  // For a binary file checksumError and endRecord are always false.
  HexReadResult read;

  std::span<const std::uint8_t> Data() const { return {bytes->data(), dataLength}; }
};

StagedFile StageFile(const std::string& path, FileKind kind, std::uint32_t lastAddress,
                     const ChecksumErrorReport& report = {}, FileReading reading = FileReading::ChipPart);

}  // namespace yelk
