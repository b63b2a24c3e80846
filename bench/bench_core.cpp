// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Host-side cost of the core: the checksums over the largest image, one link
// frame built and checked, and the operation engine's own work per exchange
// during a whole 128 KiB program run (port, timer and view are in-memory and
// do almost nothing, so what is timed is the engine).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_clock.h"
#include "image/crc16.h"
#include "image/image_sums.h"
#include "link/engine.h"
#include "link/frame.h"

using namespace yelk;
using namespace yelk::bench;

namespace {

void FillPattern(MemoryImage& image) {
  std::uint32_t x = 0x12345678;
  for (auto& b : image.Buffer) {
    x = x * 1664525u + 1013904223u;  // any non-trivial content; no row is all 0xFF
    b = static_cast<std::uint8_t>(x >> 24);
  }
}

// A chip that answers every frame at once with a prepared reply. A fixed
// array instead of a deque, so the port's own cost stays small next to the
// engine's.
class InstantChipPort : public LinkPort {
 public:
  explicit InstantChipPort(std::vector<std::uint8_t> reply) : reply_(std::move(reply)) {}
  std::size_t frames = 0;
  std::size_t badFrames = 0;

  std::size_t ReadBufUsed() override { return length_ - position_; }
  std::size_t ReadBuf(std::uint8_t* buffer, std::size_t count) override {
    std::size_t n = std::min(count, length_ - position_);
    std::memcpy(buffer, queue_ + position_, n);
    position_ += n;
    return n;
  }
  void ReadText() override { position_ = length_; }
  bool WriteBuf(const std::uint8_t* buffer, std::size_t count) override {
    ++frames;
    if (count != FrameSize || buffer[0] != SyncByte1) ++badFrames;
    std::memcpy(queue_, reply_.data(), reply_.size());
    position_ = 0;
    length_ = reply_.size();
    return true;
  }

 private:
  std::vector<std::uint8_t> reply_;
  std::uint8_t queue_[256] = {};
  std::size_t position_ = 0;
  std::size_t length_ = 0;
};

class QuietTimer : public ReplyTimer {
 public:
  unsigned Interval() const override { return interval_; }
  void SetInterval(unsigned ms) override { interval_ = ms; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool on) override { enabled_ = on; }

 private:
  unsigned interval_ = ReplyTimeoutMs;
  bool enabled_ = false;
};

class QuietView : public EngineView {
 public:
  int lastProgress = 0;
  void SetMessage(const std::string&) override {}
  void SetProgress(int position) override { lastProgress = position; }
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string&) override {}
  void RefreshGrid() override {}
};

std::vector<std::uint8_t> StatusOkReply() {
  std::vector<std::uint8_t> reply(1 + FullReplyBodySize, 0);
  reply[0] = StatusOk;
  std::uint16_t crc = Crc16(std::span(reply).first(132));
  reply[132] = static_cast<std::uint8_t>(crc >> 8);
  reply[133] = static_cast<std::uint8_t>(crc);
  return reply;
}

// One whole program run of the 128 KiB chip; exits if the run does not end in
// success, so a number is never reported for a run that went wrong.
void BenchEngineRun(const MemoryImage& image, const char* name, std::vector<std::uint8_t> reply) {
  const std::size_t exchanges = image.ChipSize() / BlockSize;
  auto once = [&] {
    InstantChipPort port(reply);
    QuietTimer timer;
    QuietView view;
    OperationEngine engine(port, timer, view, image);
    OperationOutcome outcome = OperationOutcome::Stalled;
    engine.SetOperationEndedListener([&](OperationOutcome o) { outcome = o; });
    engine.Program();
    while (engine.OperationMode() != ModeIdle && port.ReadBufUsed() > 0) engine.BytesArrived();
    if (outcome != OperationOutcome::Success || port.frames != exchanges || port.badFrames != 0) {
      std::fprintf(stderr, "%s: the run did not succeed (%zu frames)\n", name, port.frames);
      std::exit(1);
    }
  };
  Timing run = Measure(41, 1, once);
  Report("core", name, {run.medianNs / double(exchanges), run.minNs / double(exchanges)},
         "a few us per exchange");
}

}  // namespace

int main() {
  MemoryImage image;
  image.SelectDevice(BankedDeviceIndex);
  FillPattern(image);
  const std::span<const std::uint8_t> whole(image.Buffer.data(), image.ChipSize());

  Report("core", "Crc16 over 128 KiB",
         Measure(101, 1, [&] { Keep(Crc16(whole)); }), "well under 1 ms");
  Report("core", "ComputeImageSums over 128 KiB (sum + CRC)",
         Measure(101, 1, [&] { Keep(ComputeImageSums(image)); }), "well under 1 ms");

  TxFrameBytes frame{};
  std::uint32_t address = 0;
  Report("core", "frame build + seal (program block)", Measure(101, 1000, [&] {
           SetFrameHeader(frame, CmdProgram, address);
           SetFrameData(frame, std::span<const std::uint8_t, BlockSize>(&image.Buffer[address], BlockSize));
           SealFrame(frame);
           Keep(frame);
           address = (address + BlockSize) & (ImageSize - 1);
         }), "well under 1 ms");
  Report("core", "frame CRC check", Measure(101, 1000, [&] { Keep(FrameCrcPasses(frame)); }),
         "well under 1 ms");

  const std::vector<std::uint8_t> full = StatusOkReply();
  const std::span<const std::uint8_t> body = std::span(full).subspan(1);
  if (!FullReplyPasses(full[0], body)) return 1;
  Report("core", "full reply check (134 bytes)",
         Measure(101, 1000, [&] { Keep(FullReplyPasses(full[0], body)); }), "well under 1 ms");

  BenchEngineRun(image, "engine per exchange, 128 KiB, status-1", full);
  BenchEngineRun(image, "engine per exchange, 128 KiB, short reply", {StatusShortOk, 0x00, StatusShortOk});
  return 0;
}
