// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options shared by the commands that load a file into the image: the
// chip and the LOAD options, which stand for the load dialog's fields.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "files/file_kind.h"
#include "files/file_status.h"
#include "image/memory_image.h"

namespace yelk::cli {

inline constexpr std::array<OptionRule, 8> ImageOptionRules{{
    {"--chip", true},
    {"--format", true},
    {"--from", true},
    {"--to", true},
    {"--offset", true},
    {"--bank", true},
    {"--keep", false},
    {"--force", false},
}};

struct LoadOptions {
  std::optional<FileKind> format;  // unset: by the file name
  std::optional<std::uint32_t> from, to, offset;
  bool bank1 = false;
  bool keep = false;  // do not erase the image first
  bool force = false;  // act on a file with checksum errors or no byte for the chip
};

// "-" as a file: standard input (HEX unless --format bin); as convert's
// output, standard output.
inline constexpr std::string_view StandardStream = "-";

// The chips of the device table: "1 W78E516B, 2 W78LE516, ...".
std::string ChipList();
// An erased image of the chip named by --chip (default chip 1, said on
// stderr). A name that is no chip is a usage error that suggests the nearest
// name and lists the chips.
MemoryImage ImageForChip(const Arguments& arguments);
LoadOptions LoadOptionsFrom(const Arguments& arguments);
// "hex" or "bin"; a usage error otherwise.
FileKind FileKindFromName(const std::string& name);

// The open command without a window: stage the file, check the range against
// the load dialog's limits, copy it into the image.
void LoadFileIntoImage(const std::string& path, const LoadOptions& options, MemoryImage& image);

}  // namespace yelk::cli
