// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/image_options.h"

#include <cctype>
#include <charconv>
#include <iostream>
#include <vector>

#include "cli/cli_errors.h"
#include "cli/hex_problem_text.h"
#include "cli/nearest_name.h"
#include "common/texts.h"
#include "files/load_copy.h"
#include "files/stage_file.h"
#include "image/device_table.h"
#include "production/file_doubts.h"

namespace yelk::cli {

namespace {

// Hex digits with an optional 0x, at most 32 bits.
std::uint32_t ParseAddress(const std::string& text) {
  std::string_view digits = text;
  // from_chars takes no 0x prefix in base 16, so it is removed first: "0x1F00" is parsed as
  // "1F00".
  if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // All of the text must be a number. "12G4" stops at the G, "0x" leaves no digits, and 100000000
  // needs more than 32 bits; each is a usage error that quotes the text as given.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    ThrowUsage(text::CliBadAddress, text);
  return value;
}

std::optional<std::uint32_t> AddressOption(const Arguments& arguments, std::string_view name) {
  // An option not given stays unset rather than 0, so that LoadFileIntoImage can tell "--from 0"
  // from no --from and keep its default for the latter.
  if (auto value = arguments.Value(name)) return ParseAddress(*value);
  return std::nullopt;
}

// Empty text means no problem; LoadFileIntoImage relies on that to decide whether to stop.
std::string ProblemText(LoadChoiceProblem problem) {
  switch (problem) {
    case LoadChoiceProblem::StartAboveStop: return text::CliStartAboveStop;
    case LoadChoiceProblem::StopAboveLimit: return text::CliStopAboveData;
    case LoadChoiceProblem::OffsetAboveLimit: return text::CliOffsetTooHigh;
    case LoadChoiceProblem::BankWithoutBanks:
      return std::string(text::CliBankNeedsBankedChip) + " (" + DeviceAt(BankedDeviceIndex).name + ")";
    case LoadChoiceProblem::None: break;
  }
  return {};
}

// A script cannot see a warning the way a person at the window does: a
// damaged file, one of which nothing landed in the chip (empty, not HEX,
// all above the chip), one with more than the chip holds or a HEX file cut
// short stops before any output or any byte to the chip. With --force the
// doubts the window would not have told are still said.
void RefuseDoubtfulFile(const std::string& path, const StagedFile& staged, std::uint32_t lastAddress, bool force) {
  using production::FileDoubt;
  const std::vector<FileDoubt> doubts = production::DoubtsOf(staged);
  const std::string file = std::string(text::CliProgram) + ": " + path + ": ";
  if (!force && !doubts.empty())
    throw FileError(file + production::DoubtText(doubts.front(), staged, lastAddress) + text::CliForceToGoOn);
  for (const FileDoubt doubt : doubts)
    if (doubt == FileDoubt::DataPastChip || doubt == FileDoubt::NoEndRecord)
      std::cerr << file << production::DoubtText(doubt, staged, lastAddress) << text::CliForcedOn << std::endl;
}

// Chip names are upper case; "w78e85b" is as near to W78E58B as "W78E85B".
[[noreturn]] void ThrowBadChip(const std::string& given) {
  std::vector<std::string_view> names;
  for (int i = 1; i <= DeviceCount; ++i) names.push_back(DeviceAt(i).name);
  std::string upper = given;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::string what = given;
  if (const auto nearest = NearestName(upper, names)) what += text::CliDidYouMean + *nearest + "?)";
  ThrowUsage(text::OptionBadChip, what + "; " + text::CliChipsAre + ChipList());
}

}  // namespace

std::string ChipList() {
  std::string chips;
  for (int i = 1; i <= DeviceCount; ++i) chips += (i > 1 ? ", " : "") + std::to_string(i) + " " + DeviceAt(i).name;
  return chips;
}

MemoryImage ImageForChip(const Arguments& arguments) {
  int device = DefaultDeviceIndex;
  if (auto chip = arguments.Value("--chip")) {
    const std::optional<int> parsed = ParseDeviceIndex(*chip);
    // ThrowBadChip does not return, so parsed holds a value on the next line.
    if (!parsed) ThrowBadChip(*chip);
    device = *parsed;
  } else {
    // The chip commands require --chip; sum and convert say what they took.
    std::cerr << text::CliDefaultChip << device << " (" << DeviceAt(device).name << ")" << std::endl;
  }
  MemoryImage image;
  image.SelectDevice(device);
  image.Erase();
  return image;
}

LoadOptions LoadOptionsFrom(const Arguments& arguments) {
  LoadOptions options;
  if (auto format = arguments.Value("--format")) options.format = FileKindFromName(*format);
  options.from = AddressOption(arguments, "--from");
  options.to = AddressOption(arguments, "--to");
  options.offset = AddressOption(arguments, "--offset");
  if (auto bank = arguments.Value("--bank")) {
    if (*bank != "0" && *bank != "1") ThrowUsage(text::CliBadBank, *bank);
    // "--bank 0" gives the same options as no --bank at all, since bank1 starts as false.
    options.bank1 = *bank == "1";
  }
  options.keep = arguments.Has("--keep");
  options.force = arguments.Has("--force");
  return options;
}

FileKind FileKindFromName(const std::string& name) {
  // The match is exact, so "HEX" is a usage error.
  if (name == "hex") return FileKind::Hex;
  if (name == "bin") return FileKind::Binary;
  ThrowUsage(text::CliBadFormat, name);
}

void LoadFileIntoImage(const std::string& path, const LoadOptions& options, MemoryImage& image) {
  const FileKind kind = options.format.value_or(FileKindOfPath(path));
  const StagedFile staged = StageFile(path == StandardStream ? "/dev/stdin" : path, kind, image.LastAddress,
                                      ReportHexChecksumError, FileReading::WholeFile);
  CheckRead({staged.read.status, staged.read.systemError}, kind, path);
  PrintHexProblems(std::cerr, path, staged.read);
  RefuseDoubtfulFile(path, staged, image.LastAddress, options.force);

  LoadChoice choice = DefaultLoadChoice(staged.dataLength);
  choice.eraseFirst = !options.keep;
  choice.first = options.from.value_or(choice.first);
  choice.last = options.to.value_or(choice.last);
  choice.offset = options.offset.value_or(choice.offset);
  choice.bank1 = options.bank1;
  if (const std::string problem = ProblemText(CheckLoadChoice(choice, image.DeviceIndex, staged.dataLength));
      !problem.empty())
    ThrowUsage(problem.c_str(), "");
  CopyStagedRange(choice, staged, image);
}

}  // namespace yelk::cli
