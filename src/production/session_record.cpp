// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/session_record.h"

#include "image/device_table.h"
#include "image/image_sums.h"
#include "production/chip_session.h"

namespace yelk::production {

// Turns a chip's session into two plain values, a record to store and a summary to show. Both only
// read the session, and take the port and the serial from the caller. The record carries the sums
// of two images, the session's own and the job's.
ChipRecord SessionRecord(const ChipSession& session, const std::string& port, const MemoryImage& jobImage,
                         const std::optional<std::string>& file, std::optional<std::uint64_t> serial) {
  // The time is that of this call, not one kept by the session, so a late call dates the chip
  // late.
  ChipRecord record{std::chrono::system_clock::now(),
                    port,
                    DeviceAt(session.Image().DeviceIndex).name,
                    file,
                    ComputeImageSums(session.Image()),
                    serial,
                    {},
                    session.Succeeded(),
                    session.RecordedResult(),
                    session.Seconds(),
                    ComputeImageSums(jobImage)};
  record.steps = session.StepsStarted();
  record.stopped = session.Interrupted();
  return record;
}

// Takes Result() where the record takes RecordedResult(), so the two need not agree.
ChipSummary SessionSummary(const ChipSession& session, const std::string& port, std::optional<std::uint64_t> serial,
                           bool notLogged) {
  ChipSummary chip{port, serial, session.Succeeded(), session.Result(), session.Seconds(), session.Ended(), notLogged};
  chip.programmed = session.Programmed();
  chip.verified = session.Verified();
  // Only a stop keeps a chip from starting.
  chip.stopped = session.Interrupted() || !session.Ended();
  return chip;
}

}  // namespace yelk::production
