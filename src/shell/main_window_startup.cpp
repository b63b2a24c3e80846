// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start and end: FormCreate brings the program into its
// working state, FormClose puts the settings away.
#include <QLineEdit>
#include <QProgressBar>

#include "image/image_document.h"
#include "link/reply_timer.h"
#include "link/user_config_text.h"
#include "link/user_config_voice.h"
#include "shell/file_dialog_state.h"
#include "shell/file_filters.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "ui/message_box.h"

namespace yelk {

void TFormularz::FormCreate() {
  const SettingsRead read = ReadSettings(m_settingsPath.toStdString());
  m_openState = new FileDialogState(this);
  m_openState->setObjectName(QStringLiteral("Open"));
  m_saveState = new FileDialogState(this);
  m_saveState->setObjectName(QStringLiteral("Save"));
  if (read.opened && read.settings.InitialDir)
    m_openState->InitialDir = QString::fromStdString(*read.settings.InitialDir);

  // A missing file leaves DeviceIndex at 0, which selects chip 1.
  m_document->SelectChip(read.settings.DeviceIndex);
  m_document->Clear();
  SetUpFileDialogs();
  // The file commands keep no file open between events, and the engine starts
  // with its retry counter at zero.
  m_message->setText(QString::fromUtf8(text::Ready));
  m_replyTimer->SetEnabled(false);
  OpenPortAtStart(read.settings.PortNum);
}

// What is wrong with the user configuration comes in one message box over
// the shown window, whichever window (this one, the station) found it.
void TFormularz::SpeakForUserConfig() {
  m_configVoice = std::make_unique<UserConfigVoice>(
      [](const std::vector<UserConfigProblem>& problems) {
        QStringList lines;
        for (const UserConfigProblem& problem : problems)
          lines << UserConfigProblemText(problem, text::Language::Polish);
        ShowMessage(nullptr, text::UserConfigHeading, lines.join(QStringLiteral("\n\n")));
      },
      this);
}

void TFormularz::SetUpFileDialogs() {
  const QString filter = QString::fromUtf8(text::FileFilter);
  m_openState->Filter = filter;
  m_openState->FilterIndex = HexFilter;
  m_saveState->Filter = filter;
  m_saveState->FilterIndex = HexFilter;
  m_saveState->DefaultExt = QStringLiteral("hex");
}

void TFormularz::FormClose() {
  ClosePort();
  Settings settings;
  settings.PortNum = PortNumber();
  settings.DeviceIndex = m_document->Image().DeviceIndex;
  // Nothing is reported when the file cannot be written.
  WriteSettings(m_settingsPath.toStdString(), settings, m_openState->FileName.toStdString());
}

}  // namespace yelk
