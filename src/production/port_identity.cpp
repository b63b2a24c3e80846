// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/port_identity.h"

#include <sys/stat.h>

#include <filesystem>

#include "common/texts.h"
#include "link/port_naming.h"
#include "production/production_errors.h"

namespace yelk::production {

// The path is made absolute and cleaned of "." and ".." by its text alone, so a symbolic link
// keeps its own name. An empty name, one that names no file and one whose lookup fails come back
// unchanged.
std::string PortPath(const std::string& port) {
  std::error_code error;
  if (port.empty() || !std::filesystem::exists(port, error)) return port;
  const std::filesystem::path absolute = std::filesystem::absolute(port, error);
  return error ? port : absolute.lexically_normal().string();
}

std::optional<unsigned> ComPortNumber(const std::string& port) {
  // The prefix must be all capitals or all small letters: "Com1" gives no number and is then used
  // as a device path.
  if (port.size() != 4 || (port.rfind("COM", 0) != 0 && port.rfind("com", 0) != 0)) return std::nullopt;
  // Only the character at index 3 is read as the number, so a port number of two digits would need
  // another parser.
  static_assert(LastPortNum < 10, "a COM port's name has one digit");
  // A character below '0' wraps far above any port number.
  const unsigned number = unsigned(port[3] - '0');
  if (!IsComPort(number)) return std::nullopt;
  return number;
}

std::string DevicePathOf(const std::string& port) {
  if (const auto number = ComPortNumber(port)) return DeviceForPort(*number).toStdString();
  return port;
}

bool SameDevice(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  // stat follows links, so a link and the tty it points to compare equal. A name that cannot be
  // looked at yields false even against itself, which is why FirstSharedDevice compares the names
  // first.
  if (::stat(DevicePathOf(a).c_str(), &first) != 0 || ::stat(DevicePathOf(b).c_str(), &second) != 0) return false;
  // Two nodes for one character device may be different files, so their device number decides, not
  // the inode.
  if (S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode)) return first.st_rdev == second.st_rdev;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<std::pair<std::string, std::string>> FirstSharedDevice(const std::vector<std::string>& ports) {
  // The pair whose second port comes earliest wins: for A, B, B, A it is B and B, not A and A.
  for (std::size_t later = 1; later < ports.size(); ++later)
    for (std::size_t earlier = 0; earlier < later; ++earlier)
      if (ports[earlier] == ports[later] || SameDevice(ports[earlier], ports[later]))
        return std::pair(ports[earlier], ports[later]);
  return std::nullopt;
}

void RefuseSharedDevice(const std::vector<std::string>& ports) {
  const auto shared = FirstSharedDevice(ports);
  if (!shared) return;
  ThrowUsage(text::PortTwice,
             shared->first == shared->second ? shared->first : shared->first + " = " + shared->second);
}

}  // namespace yelk::production
