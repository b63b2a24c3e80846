// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/temporary_file_guard.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace yelk {

namespace {

// What the handler reads: a plain buffer and a flag, nothing it would have to
// allocate or lock.
char temporaryPath[PATH_MAX];
volatile sig_atomic_t temporaryExists = 0;

extern "C" void RemoveTemporaryAndDie(int signal) {
  if (temporaryExists) ::unlink(temporaryPath);
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // held until this handler returns, then the default action ends the process
}

}  // namespace

TemporaryFileGuard::TemporaryFileGuard() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndDie;
  sigemptyset(&action.sa_mask);
  for (int k = 0; k < Count; ++k) {
    if (::sigaction(Signals[k], nullptr, &previous_[k]) != 0 || previous_[k].sa_handler == SIG_IGN) continue;
    installed_[k] = ::sigaction(Signals[k], &action, nullptr) == 0;
  }
}

TemporaryFileGuard::~TemporaryFileGuard() {
  temporaryExists = 0;
  for (int k = 0; k < Count; ++k)
    if (installed_[k]) ::sigaction(Signals[k], &previous_[k], nullptr);
}

int TemporaryFileGuard::Make(std::string& pathTemplate, Maker make) {
  sigset_t guarded, before;
  sigemptyset(&guarded);
  for (int signal : Signals) sigaddset(&guarded, signal);
  pthread_sigmask(SIG_BLOCK, &guarded, &before);
  const int fd = make(pathTemplate.data());
  const int error = errno;
  if (fd >= 0 && pathTemplate.size() < sizeof temporaryPath) {
    std::memcpy(temporaryPath, pathTemplate.c_str(), pathTemplate.size() + 1);
    temporaryExists = 1;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return fd;
}

}  // namespace yelk
