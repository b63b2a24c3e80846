// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image a station started with a file programs: the file read afresh
// at each round's start (a rebuilt file is taken at the next round), as the
// command line loads it: a .bin file as binary, any other as Intel HEX, the
// whole file at its own addresses over an erased chip. Then judged before
// any byte: the approved CRC, a file that changed since the last round, a
// serial field over the image's data.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/image_sums.h"
#include "image/memory_image.h"
#include "image/serial_stamp.h"

namespace yelk {

// Throws FileError for a file that is no regular file (a FIFO or a device
// would hold the window up), cannot be read or is in doubt (a checksum
// error, nothing for the chip, data past its end, a HEX file without its end
// record): a station programs no doubtful file.
MemoryImage LoadStationImage(const std::string& path, int chip);
// The same, none for no file or one that cannot be programmed.
std::optional<MemoryImage> TryStationImage(const std::string& path, int chip);

// What the station says about a round's image before the round.
struct ImageVerdict {
  ImageSums sums;                     // before any serial number
  std::optional<std::string> refusal;  // the round does not start
  std::vector<std::string> notes;     // said; the round goes on
};

// Remembers the image of the last round that started, to tell a file whose
// contents changed under the station: said, and refused while a CRC is
// pinned. Another file, chip or pinned CRC starts afresh.
class RoundImageWatch {
 public:
  // `file`: empty for the main window's image.
  ImageVerdict Judge(const MemoryImage& image, const std::string& file, std::optional<std::uint16_t> expectedCrc,
                     const std::optional<SerialField>& serialField);

 private:
  struct Round {
    std::string file;
    int chip = 0;
    std::optional<std::uint16_t> expectedCrc;
    ImageSums sums;
  };
  std::optional<Round> m_last;
};

}  // namespace yelk
