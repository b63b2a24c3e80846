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

#include "files/staging_buffer.h"

namespace yelk {

// Called at the moment the first record with a bad checksum is met, while the
// reading waits; later bad records of the same text call nothing.
using ChecksumErrorReport = std::function<void()>;

// Keeps what spans lines: the extended address base and whether the checksum
// error was reported yet. Sets DataLength to 0, then to the end address of
// the highest accepted record. Records that would end above LastAddress + 1
// are ignored whole.
class HexRecordTaker {
 public:
  HexRecordTaker(std::uint32_t lastAddress, StagingBuffer& fileBuffer, std::uint32_t& dataLength,
                 ChecksumErrorReport report)
      : lastAddress_(lastAddress), fileBuffer_(fileBuffer), dataLength_(dataLength), report_(std::move(report)) {
    dataLength_ = 0;
  }

  void TakeLine(std::string_view line);
  bool ChecksumErrorSeen() const { return checksumErrorSeen_; }

 private:
  void TakeAddressRecord(std::string_view line, unsigned type);
  void TakeDataRecord(std::string_view line);
  void TestChecksum(unsigned sumWithChecksum);

  std::uint32_t lastAddress_;
  StagingBuffer& fileBuffer_;
  std::uint32_t& dataLength_;
  ChecksumErrorReport report_;
  std::uint32_t base_ = 0;  // from the last type 02 or 04 record
  bool checksumErrorSeen_ = false;
};

}  // namespace yelk
