// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who says what is wrong with the user configuration: the command line on
// stderr, a window in a message of its own. Each problem is said once: a
// problem of the file until the file reads (or saves) well again, a value
// that cannot be taken once for the run. Problems found before anyone
// speaks (the station's set-up is read before its window is made) wait for
// the first voice.
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "link/user_config_problem.h"

namespace yelk {

class UserConfigVoice {
 public:
  using Say = std::function<void(const std::vector<UserConfigProblem>& problems)>;

  // Speaks while it lives (the newest voice does). With `window`, problems
  // are gathered and said together on the window's thread when its event
  // loop next turns (a round's thread finds some too); without, each is said
  // at once, on the thread that found it.
  explicit UserConfigVoice(Say say, QObject* window = nullptr);
  ~UserConfigVoice();
  UserConfigVoice(const UserConfigVoice&) = delete;
  UserConfigVoice& operator=(const UserConfigVoice&) = delete;

  // Whether anyone speaks for the configuration now.
  static bool Present();

  struct Batch;

 private:
  // Hands problems not said yet to the newest voice; `lock` holds the
  // voices' mutex and is let go before a voice of the command line speaks.
  static void Speak(std::vector<UserConfigProblem> problems, std::unique_lock<std::mutex>& lock);
  friend void SayUserConfigProblem(const UserConfigProblem& problem);

  Say m_say;
  QObject* m_window;
  std::shared_ptr<Batch> m_batch;
};

// Says `problem`, unless it has been said already.
void SayUserConfigProblem(const UserConfigProblem& problem);
// The file read, or saved, as it should: its next problem of that kind is
// said again.
void UserConfigReadWell();
void UserConfigSavedWell();

}  // namespace yelk
