// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/phrase.h"

#include <atomic>

namespace yelk::text {

namespace {

// Read from the rounds' and the database's threads; set before they start.
std::atomic<Language> spoken{Language::English};

}  // namespace

void SetLanguage(Language language) { spoken.store(language, std::memory_order_relaxed); }

Language CurrentLanguage() { return spoken.load(std::memory_order_relaxed); }

}  // namespace yelk::text
