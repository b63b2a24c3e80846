// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window, with the secondary windows it makes, started in a temporary
// working directory; optionally from a given settings file.
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "common/texts.h"
#include "shell/main_window.h"

namespace yelk::test {

class WindowSession {
 public:
  explicit WindowSession(const QByteArray* settings = nullptr) {
    if (settings) {
      QFile file(SettingsPath());
      if (file.open(QIODevice::WriteOnly)) file.write(*settings);
    }
    window = std::make_unique<TFormularz>(SettingsPath());
  }

  QString SettingsPath() const { return dir.filePath(QString::fromUtf8(text::SettingsFileName)); }

  // Closes the window as the user would and returns the settings file.
  QByteArray CloseAndReadSettings() {
    window->close();
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir dir;
  std::unique_ptr<TFormularz> window;
};

}  // namespace yelk::test
