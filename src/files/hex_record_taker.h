// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record rules of the HEX reader, applied line by line. The grammar is
// deliberately forgiving (see hex_record_taker.cpp); a file that the writer
// produced always reads back exactly.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_status.h"
#include "files/staging_buffer.h"

namespace yelk {

// Called at the moment the first record with a bad checksum is met, while the
// reading waits; later bad records of the same text call nothing.
using ChecksumErrorReport = std::function<void()>;

// Where a record that failed its checksum test is, and why it failed: a
// character that is no hex digit (the field it is in stopped there), a line
// that ends before the record's checksum, or just the checksum byte.
struct HexLineProblem {
  enum class Kind { Checksum, BadCharacter, ShortLine };
  std::uint32_t line = 0;  // 1 for the text's first line
  unsigned recordType = 0;
  Kind kind = Kind::Checksum;
  unsigned expected = 0;   // Checksum: the byte the record needs; ShortLine: the characters it needs
  unsigned found = 0;      // Checksum: the byte it has; ShortLine: the characters the line has
  char character = 0;      // BadCharacter: the character,
  std::size_t column = 0;  // and its column (1 for the ':')

  bool operator==(const HexLineProblem&) const = default;
};

// The first few problems are kept; the rest are only counted.
inline constexpr std::size_t ListedHexProblems = 5;

// Keeps what spans lines: the extended address base and whether the checksum
// error was reported yet. Sets DataLength to 0, then to the end address of
// the highest accepted record. ChipPart reading: records that would end above
// LastAddress + 1 are ignored whole, unchecked. WholeFile reading: every
// record is checksum-tested, the bytes within the chip are kept and the rest
// counted.
class HexRecordTaker {
 public:
  HexRecordTaker(std::uint32_t lastAddress, StagingBuffer& fileBuffer, std::uint32_t& dataLength,
                 ChecksumErrorReport report, FileReading reading = FileReading::ChipPart)
      : lastAddress_(lastAddress),
        fileBuffer_(fileBuffer),
        dataLength_(dataLength),
        report_(std::move(report)),
        wholeFile_(reading == FileReading::WholeFile) {
    dataLength_ = 0;
  }

  void TakeLine(std::string_view line);
  bool ChecksumErrorSeen() const { return checksumErrorSeen_; }
  // The first ListedHexProblems records that failed their checksum test,
  // and how many failed in all.
  const std::vector<HexLineProblem>& Problems() const { return problems_; }
  std::uint32_t DamagedRecords() const { return damagedRecords_; }
  // The last record taken was an end record: nothing of the file is missing
  // at its end, as far as a HEX file can tell.
  bool EndsWithEndRecord() const { return endsWithEndRecord_; }
  // WholeFile reading: the data the chip has no room for.
  const PastChip& DataPastChip() const { return pastChip_; }

 private:
  void TakeAddressRecord(std::string_view line, unsigned type);
  void TakeDataRecord(std::string_view line, unsigned type);
  // The checksum test of a record whose data go nowhere (the end, start and
  // address records).
  void TestWholeRecord(std::string_view line, unsigned type);
  void CountPastChip(std::uint64_t from, std::uint64_t to);
  // `sum` adds up every field but the checksum, which starts at `checksumAt`.
  void TestChecksum(std::string_view line, unsigned type, unsigned sum, std::size_t checksumAt);
  void NoteProblem(std::string_view line, unsigned type, unsigned sum, std::size_t checksumAt);

  std::uint32_t lastAddress_;
  StagingBuffer& fileBuffer_;
  std::uint32_t& dataLength_;
  ChecksumErrorReport report_;
  bool wholeFile_;
  bool endsWithEndRecord_ = false;
  PastChip pastChip_;
  std::uint32_t base_ = 0;  // from the last type 02 or 04 record
  bool checksumErrorSeen_ = false;
  std::uint32_t lineNumber_ = 0;
  std::vector<HexLineProblem> problems_;
  std::uint32_t damagedRecords_ = 0;
};

}  // namespace yelk
