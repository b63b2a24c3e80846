// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader over arbitrary file content. Beyond not crashing: the
// directory is one piece of the content, however long, holding no line end or
// 0x1A, and the parsed values read back unchanged from the four-line layout
// the writer uses (the reader is a fixed point of its own file format).
#include <string>

#include "fuzz_input.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yelk;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const Settings s = ParseSettings(content);
  YELK_FUZZ_CHECK(s.InitialDir.has_value());
  const std::string& dir = *s.InitialDir;
  YELK_FUZZ_CHECK(content.find(dir) != std::string_view::npos);
  YELK_FUZZ_CHECK(dir.find('\n') == std::string::npos && dir.find('\x1A') == std::string::npos);

  const std::string again = "header\r\n" + std::to_string(s.PortNum) + "\r\n" +
                            std::to_string(s.DeviceIndex) + "\r\n" + dir + "\r\n";
  const Settings t = ParseSettings(again);
  YELK_FUZZ_CHECK(t.PortNum == s.PortNum && t.DeviceIndex == s.DeviceIndex && t.InitialDir == s.InitialDir);
  return 0;
}
