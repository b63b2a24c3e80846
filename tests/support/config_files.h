// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user configuration file in every shape the faces must survive: a
// scratch configuration home (XDG_CONFIG_HOME points there while it lives),
// the file made as one of the cases below, and a picture of what stands at
// its path (and where a link leads) to show that nothing was replaced. A
// device is a scratch node made here (or, without root, /dev/null, which the
// tests cannot replace): never a device the system uses.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace yelk::test {

enum class ConfigCase {
  Garbage,        // the settings with a line that is none
  NotText,        // bytes that are no text
  Directory,      // a directory in the file's place
  Fifo,           // a FIFO no program writes to
  LinkToRegular,  // a link to a regular file holding the settings, elsewhere
  LinkToDevice,   // a link to a character device
  DanglingLink,   // a link that leads nowhere
  Unreadable,     // the settings in a file this user may not read
  AbsurdValues,   // readable settings whose values the program cannot take
};

class ConfigHome {
 public:
  ConfigHome();
  ~ConfigHome();

  bool IsValid() const { return m_dir.isValid(); }
  // $XDG_CONFIG_HOME/yelkisp/yelkisp.conf.
  QString FilePath() const;
  // A file of the home's own, outside the configuration directory.
  QString Scratch(const QString& name) const { return m_dir.filePath(name); }

  // Puts `kind` at the file's path, with `settings` where it holds settings
  // (`absurd` for AbsurdValues); an empty string, or why the case cannot be
  // made here (for QSKIP).
  QString Make(ConfigCase kind, const QByteArray& settings, const QByteArray& absurd = {});

  // What stands at the path: its type and mode, a link's target with the
  // target's type, mode, device number and bytes. Equal pictures: nothing was
  // replaced or written.
  QString Picture() const;
  // The bytes of the regular file at the path, or behind its link.
  QByteArray Bytes() const;

 private:
  QTemporaryDir m_dir;
  QByteArray m_previous;
  bool m_hadPrevious;
};

// While it lives, a process started as root reads and writes files as the
// user nobody (seteuid), so that a file root keeps to itself is one it may
// not read; elsewhere it does nothing. Active() says whether it took effect.
class AsAnotherUser {
 public:
  explicit AsAnotherUser(bool when = true);
  ~AsAnotherUser();
  bool Active() const { return m_active; }
  static bool Possible();

 private:
  bool m_active = false;
};

// The command that runs a program as that other user ("setpriv ..."), when
// the test runs as root; empty otherwise.
QStringList AnotherUserPrefix();

}  // namespace yelk::test
