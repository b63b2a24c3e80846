// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/catch_all.h"

#include <iostream>
#include <new>

#include "common/texts.h"

namespace yelk {

namespace {

// Streams fixed texts only: after std::bad_alloc, building a std::string
// could throw again.
int Report(const char* program, const char* what) {
  std::cerr << program << ": " << what << std::endl;
  return ExitUncaught;
}

}  // namespace

int RunCatchingAll(const char* program, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Report(program, text::OutOfMemory);
  } catch (const std::exception& error) {
    return Report(program, error.what());
  } catch (...) {
    return Report(program, text::UnexpectedError);
  }
}

}  // namespace yelk
