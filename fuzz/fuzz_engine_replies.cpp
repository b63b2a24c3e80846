// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The operation engine fed an arbitrary reply stream: the input is a script of
// commands, aborts, time-outs, chip changes and bytes from the chip (valid
// replies, damaged replies, raw noise) that arrive in arbitrary chunks. After
// every entry point the engine's invariants are checked:
//  - no read asks for more than the body buffer holds (and, built with
//    _GLIBCXX_ASSERTIONS, no std::array index goes out of range);
//  - OperationMode is 0..4, TransferAddress a block boundary within the image;
//  - ErrorCount stays below the resend limit and grows by at most one a step;
//  - every frame written is the engine's one TxFrame, whole, and (unless it is
//    the all-zero start-up frame) has sync bytes, a known command and a
//    passing CRC; the progress bar stays in 0..1000;
//  - the listener hears Success/Failure only with the engine idle, and Stalled
//    only with a run going and the timer off.
#include <algorithm>
#include <deque>
#include <vector>

#include "engine_fakes.h"
#include "fuzz_input.h"
#include "image/crc16.h"
#include "link/engine.h"

using namespace yelk;
using yelk::fuzz::FuzzInput;

namespace {

// The host end of the line. Bytes the chip "sent" wait in `inFlight` until the
// script lets a chunk of them arrive.
class ScriptedPort : public LinkPort {
 public:
  std::deque<std::uint8_t> inFlight;
  std::deque<std::uint8_t> received;
  bool refuseWrites = false;
  const OperationEngine* engine = nullptr;  // only ever sends its one TxFrame

  std::size_t ReadBufUsed() override { return received.size(); }
  std::size_t ReadBuf(std::uint8_t* buffer, std::size_t count) override {
    YELK_FUZZ_CHECK(count <= ReplyBodyBufferSize);
    const std::size_t n = std::min(count, received.size());
    std::copy_n(received.begin(), n, buffer);
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  void ReadText() override { received.clear(); }
  bool WriteBuf(const std::uint8_t* buffer, std::size_t count) override {
    YELK_FUZZ_CHECK(count == FrameSize);
    std::span<const std::uint8_t, FrameSize> frame(buffer, FrameSize);
    YELK_FUZZ_CHECK(std::equal(frame.begin(), frame.end(), engine->TxFrame().begin()));
    // A late bad reply before any command resends the all-zero start-up frame.
    if (std::all_of(frame.begin(), frame.end(), [](std::uint8_t b) { return b == 0; })) return !refuseWrites;
    YELK_FUZZ_CHECK(frame[0] == SyncByte1 && frame[1] == SyncByte2);
    const std::uint8_t c = frame[2];
    YELK_FUZZ_CHECK(c == CmdProgram || c == CmdVerify || c == CmdErase || c == CmdExecute || c == CmdBlankCheck);
    YELK_FUZZ_CHECK(FrameCrcPasses(frame));
    return !refuseWrites;
  }
  void Arrive(std::size_t count) {
    count = std::min(count, inFlight.size());
    received.insert(received.end(), inFlight.begin(), inFlight.begin() + static_cast<std::ptrdiff_t>(count));
    inFlight.erase(inFlight.begin(), inFlight.begin() + static_cast<std::ptrdiff_t>(count));
  }
};

std::vector<std::uint8_t> FullReply(std::uint8_t status, std::uint32_t address, std::uint8_t fill) {
  std::vector<std::uint8_t> reply(134, fill);
  reply[0] = status;
  reply[1] = std::uint8_t(address >> 16);
  reply[2] = std::uint8_t(address >> 8);
  reply[3] = std::uint8_t(address);
  const std::uint16_t crc = Crc16(std::span(reply).first(132));
  reply[132] = std::uint8_t(crc >> 8);
  reply[133] = std::uint8_t(crc);
  return reply;
}

// Every block different, built once: filling 128 KiB per input would cost
// more than the run itself.
const std::array<std::uint8_t, ImageSize>& Pattern() {
  static const auto pattern = [] {
    std::array<std::uint8_t, ImageSize> p{};
    for (std::uint32_t a = 0; a < ImageSize; ++a) p[a] = std::uint8_t(a * 7 + (a >> 8));
    return p;
  }();
  return pattern;
}

struct Rig {
  ScriptedPort port;
  testing::FakeTimer timer;
  testing::FakeView view;
  MemoryImage image;
  OperationEngine engine{port, timer, view, image};

  Rig() {
    port.engine = &engine;
    image.SelectDevice(1);
    image.Buffer = Pattern();
    engine.SetOperationEndedListener([this](OperationOutcome o) {
      if (o == OperationOutcome::Stalled)
        YELK_FUZZ_CHECK(engine.OperationMode() != ModeIdle && !timer.enabled);
      else
        YELK_FUZZ_CHECK(engine.OperationMode() == ModeIdle);
    });
  }

  void Send(const std::vector<std::uint8_t>& bytes) { port.inFlight.insert(port.inFlight.end(), bytes.begin(), bytes.end()); }

  // One script step; false when it called no entry point.
  bool Step(FuzzInput& in) {
    switch (in.Byte() % 14) {
      case 0: engine.Program(); return true;
      case 1: engine.Verify(); return true;
      case 2: engine.Erase(); return true;
      case 3: engine.BlankCheck(); return true;
      case 4: engine.Execute(); return true;
      case 5: engine.Abort(); return true;
      case 6: engine.ReplyTimedOut(); return true;
      case 7: {
        const std::uint8_t status = in.Byte() % 16;
        const std::uint32_t address = in.Bytes3();
        Send(FullReply(status, address, in.Byte()));
        return false;
      }
      case 8: Send({StatusShortOk, 0x00, StatusShortOk}); return false;
      case 9: {
        std::vector<std::uint8_t> noise(in.Byte());
        for (auto& b : noise) b = in.Byte();
        Send(noise);
        return false;
      }
      case 10: {
        const std::size_t chunk = in.Byte();
        port.Arrive(chunk == 0 ? port.inFlight.size() : chunk);
        engine.BytesArrived();
        return true;
      }
      case 11: port.refuseWrites = !port.refuseWrites; return false;
      case 12: image.SelectDevice(in.Byte() % 8); return false;
      default: {
        auto reply = FullReply(StatusOk, 0, 0);
        reply[1 + in.Byte() % 133] ^= std::uint8_t(1 + in.Byte() % 255);
        Send(reply);
        return false;
      }
    }
  }

  void CheckState(std::uint32_t errorsBefore) const {
    YELK_FUZZ_CHECK(engine.OperationMode() <= ModeVerifying);
    YELK_FUZZ_CHECK(engine.TransferAddress() <= ImageSize && engine.TransferAddress() % BlockSize == 0);
    YELK_FUZZ_CHECK(engine.ErrorCount() < ResendLimit);
    YELK_FUZZ_CHECK(engine.ErrorCount() <= errorsBefore + 1);
    YELK_FUZZ_CHECK(view.progress.empty() || (view.Progress() >= 0 && view.Progress() <= ProgressFull));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Rig rig;
  while (!in.Empty()) {
    const std::uint32_t errorsBefore = rig.engine.ErrorCount();
    if (rig.Step(in)) rig.CheckState(errorsBefore);
  }
  // Whatever is still on the line arrives at the end.
  rig.port.Arrive(rig.port.inFlight.size());
  const std::uint32_t errorsBefore = rig.engine.ErrorCount();
  rig.engine.BytesArrived();
  rig.CheckState(errorsBefore);
  return 0;
}
