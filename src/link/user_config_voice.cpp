// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/user_config_voice.h"

#include <QMetaObject>
#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

namespace yelk {

struct UserConfigVoice::Batch {
  std::vector<UserConfigProblem> problems;  // waiting for the window's event loop
  bool posted = false;
};

namespace {

using Kind = UserConfigProblem::Kind;

constexpr std::size_t MaxWaiting = 32;  // problems kept for a voice still to come

struct Shared {
  std::mutex mutex;
  std::vector<UserConfigVoice*> voices;  // the newest speaks
  std::vector<UserConfigProblem> waiting;
  std::optional<UserConfigProblem> lastRead, lastSave;
  std::vector<UserConfigProblem> valuesSaid;
};

Shared& State() {
  static Shared shared;
  return shared;
}

// True the first time a problem is met since its kind last went well.
bool IsNew(Shared& state, const UserConfigProblem& problem) {
  if (problem.kind == Kind::BadValue || problem.kind == Kind::BadBinding) {
    if (std::find(state.valuesSaid.begin(), state.valuesSaid.end(), problem) != state.valuesSaid.end()) return false;
    state.valuesSaid.push_back(problem);
    return true;
  }
  std::optional<UserConfigProblem>& last = problem.kind == Kind::NotSaved ? state.lastSave : state.lastRead;
  if (last == problem) return false;
  last = problem;
  return true;
}

}  // namespace

UserConfigVoice::UserConfigVoice(Say say, QObject* window)
    : m_say(std::move(say)), m_window(window), m_batch(std::make_shared<Batch>()) {
  std::unique_lock lock(State().mutex);
  State().voices.push_back(this);
  Speak(std::exchange(State().waiting, {}), lock);
}

UserConfigVoice::~UserConfigVoice() {
  const std::lock_guard lock(State().mutex);
  auto& voices = State().voices;
  voices.erase(std::remove(voices.begin(), voices.end(), this), voices.end());
}

bool UserConfigVoice::Present() {
  const std::lock_guard lock(State().mutex);
  return !State().voices.empty();
}

// A window's voice speaks on the window's thread once its loop turns, of
// everything found by then at once; the post is made under the lock, while
// the voice (and so its window) is known to live.
void UserConfigVoice::Speak(std::vector<UserConfigProblem> problems, std::unique_lock<std::mutex>& lock) {
  if (problems.empty()) return;
  const UserConfigVoice& voice = *State().voices.back();
  if (!voice.m_window) {
    const Say say = voice.m_say;
    lock.unlock();
    return say(problems);
  }
  std::shared_ptr<Batch> batch = voice.m_batch;
  batch->problems.insert(batch->problems.end(), problems.begin(), problems.end());
  if (std::exchange(batch->posted, true)) return;
  QMetaObject::invokeMethod(
      voice.m_window,
      [say = voice.m_say, batch] {
        std::vector<UserConfigProblem> gathered;
        {
          const std::lock_guard lock(State().mutex);
          gathered.swap(batch->problems);
          batch->posted = false;
        }
        if (!gathered.empty()) say(gathered);
      },
      Qt::QueuedConnection);
}

void SayUserConfigProblem(const UserConfigProblem& problem) {
  std::unique_lock lock(State().mutex);
  Shared& state = State();
  if (!IsNew(state, problem)) return;
  if (state.voices.empty()) {
    if (state.waiting.size() < MaxWaiting) state.waiting.push_back(problem);
    return;
  }
  UserConfigVoice::Speak({problem}, lock);
}

void UserConfigReadWell() {
  const std::lock_guard lock(State().mutex);
  State().lastRead.reset();
}

void UserConfigSavedWell() {
  const std::lock_guard lock(State().mutex);
  State().lastSave.reset();
}

}  // namespace yelk
