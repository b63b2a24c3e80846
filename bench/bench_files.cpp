// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The file side of the open and save commands over the largest image: a
// 128 KiB Intel HEX text formatted and read back in memory, the same through
// real files, a binary file, and the load copy from FileBuffer into the image.
// File rows include the flush to disk the safe writer does, so they depend on
// the file system under TMPDIR.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_clock.h"
#include "files/binary_reader.h"
#include "files/binary_writer.h"
#include "files/intel_hex_reader.h"
#include "files/intel_hex_writer.h"
#include "files/load_copy.h"
#include "files/staging_buffer.h"

using namespace yelk;
using namespace yelk::bench;

namespace {

constexpr std::uint32_t LargestLastAddress = 0x1FFFF;

// No 16-byte row all 0xFF, so the writer emits every one of the 8192 records:
// the largest HEX text an image can give.
void FillPattern(MemoryImage& image) {
  std::uint32_t x = 0x9E3779B9;
  for (auto& b : image.Buffer) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  for (std::uint32_t row = 0; row < ImageSize; row += 16) image.Buffer[row] = 0x00;
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
  std::exit(1);
}

std::filesystem::path MakeScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "yelk-bench-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  return pattern;
}

void BenchInMemory(const MemoryImage& image, StagingBuffer& fileBuffer) {
  const ImageBytes bytes(image.Buffer);
  const std::string text = FormatIntelHex(bytes);
  std::uint32_t length = 0;
  ReadIntelHex(text, LargestLastAddress, fileBuffer, length);
  Check(length == ImageSize && fileBuffer == image.Buffer, "HEX round trip");

  Report("files", "HEX write 128 KiB in memory (" + std::to_string(text.size() / 1024) + " KiB text)",
         Measure(41, 1, [&] { Keep(FormatIntelHex(bytes).size()); }), "well under 1 ms");
  Report("files", "HEX read 128 KiB in memory", Measure(41, 1, [&] {
           PrepareFileBuffer(fileBuffer, LargestLastAddress);
           Keep(ReadIntelHex(text, LargestLastAddress, fileBuffer, length).status);
         }), "well under 1 ms");
}

void BenchFiles(const MemoryImage& image, StagingBuffer& fileBuffer, const std::filesystem::path& dir) {
  const ImageBytes bytes(image.Buffer);
  const std::string hexPath = dir / "image.hex";
  const std::string binPath = dir / "image.bin";
  std::uint32_t length = 0;
  Check(WriteIntelHexFile(hexPath, bytes).status == FileStatus::Ok, "HEX file write");
  Check(WriteBinaryFile(binPath, bytes).status == FileStatus::Ok, "binary file write");

  Report("files", "HEX write 128 KiB to a file (flushed)",
         Measure(21, 1, [&] { Keep(WriteIntelHexFile(hexPath, bytes)); }), "interactive (< 100 ms)");
  Report("files", "HEX read 128 KiB from a file", Measure(41, 1, [&] {
           PrepareFileBuffer(fileBuffer, LargestLastAddress);
           Keep(ReadIntelHexFile(hexPath, LargestLastAddress, fileBuffer, length).status);
         }), "well under 1 ms");
  Check(length == ImageSize && fileBuffer == image.Buffer, "HEX file round trip");
  Report("files", "binary write 128 KiB to a file (flushed)",
         Measure(21, 1, [&] { Keep(WriteBinaryFile(binPath, bytes)); }), "interactive (< 100 ms)");
  Report("files", "binary read 128 KiB from a file", Measure(41, 1, [&] {
           PrepareFileBuffer(fileBuffer, LargestLastAddress);
           Keep(ReadBinaryFile(binPath, LargestLastAddress, fileBuffer, length));
         }), "well under 1 ms");
  Check(length == ImageSize && fileBuffer == image.Buffer, "binary file round trip");
}

void BenchLoadCopy(const StagingBuffer& fileBuffer) {
  MemoryImage target;
  target.SelectDevice(BankedDeviceIndex);
  const LoadChoice choice = DefaultLoadChoice(ImageSize);
  StagedFile staged;
  *staged.bytes = fileBuffer;
  staged.dataLength = ImageSize;
  Report("files", "load copy 128 KiB (erase + copy)",
         Measure(101, 1, [&] { Keep(CopyStagedRange(choice, staged, target).last); }), "well under 1 ms");
  Check(target.Buffer == fileBuffer, "load copy result");
}

}  // namespace

int main() {
  static MemoryImage image;  // 128 KiB each: off the stack
  static StagingBuffer fileBuffer;
  image.SelectDevice(BankedDeviceIndex);
  FillPattern(image);
  const std::filesystem::path dir = MakeScratchDir();
  BenchInMemory(image, fileBuffer);
  BenchFiles(image, fileBuffer, dir);
  BenchLoadCopy(fileBuffer);
  std::filesystem::remove_all(dir);
  return 0;
}
