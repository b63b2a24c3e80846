// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's own settings, kept beside YelkISP.cfg (which stays as it is, in
// the working directory): one INI file in the user's configuration directory,
// $XDG_CONFIG_HOME/yelkisp/yelkisp.conf (~/.config/yelkisp/yelkisp.conf),
// shared by the window and the command line. Each area keeps its keys in a
// group of its own.
//
// The file is read and saved here only. QSettings never opens it: it works
// on a private copy, so that a FIFO, a device or a directory in the file's
// place is never opened (nothing can block), a file that cannot be read is
// never replaced, and a save writes a new regular file (mode 0600: it may
// name a database) and renames it into place. What is wrong is said once,
// through the user configuration's voice (user_config_voice.h).
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>

namespace yelk {

// The file's path; its directory need not exist yet.
QString UserConfigPath();

// One reading of the file: its settings in a private copy, which goes away
// with the object (changes to it are never saved).
class UserConfig {
 public:
  ~UserConfig();
  UserConfig(const UserConfig&) = delete;
  UserConfig& operator=(const UserConfig&) = delete;

  QSettings& Settings() { return *m_settings; }
  // False when the file is there but holds no settings that can be read:
  // then Settings() is empty, and what it would have said (a COM port's
  // binding) is not known.
  bool Known() const { return m_known; }

 private:
  struct Copy;
  explicit UserConfig(std::unique_ptr<Copy> copy);
  friend std::unique_ptr<UserConfig> ReadUserConfig();
  friend bool ChangeUserConfig(const std::function<void(QSettings&)>& change);

  std::unique_ptr<Copy> m_copy;
  std::unique_ptr<QSettings> m_settings;
  bool m_known = true;
};

// The file as it is now.
std::unique_ptr<UserConfig> ReadUserConfig();

// The file as it is now, with `change` made to its settings, saved. Nothing
// is saved when the file cannot be read as settings (it stays as it is) or
// no regular file can be written in its place: false then, the reason said.
bool ChangeUserConfig(const std::function<void(QSettings&)>& change);

}  // namespace yelk
