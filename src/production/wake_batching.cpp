// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/wake_batching.h"

#include <QAbstractEventDispatcher>
#include <algorithm>
#include <thread>

namespace yelk::production {

// Sleeps just before the event loop blocks while a reply is part way in, so that more bytes gather
// for one wake. The hook sits on the dispatcher of the constructing thread until the destructor
// takes it off.
WakeBatching::WakeBatching(std::function<std::optional<std::size_t>()> fewestBytesMissing) {
  m_connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                  [missing = std::move(fewestBytesMissing)] {
                                    const std::optional<std::size_t> bytes = missing();
                                    if (!bytes) return;
                                    const auto untilComplete = ByteTime * std::chrono::microseconds::rep(*bytes);
                                    // 3 missing bytes give 3126 microseconds; 16 would give 16672
                                    // and are capped at 16000.
                                    std::this_thread::sleep_for(std::min(BatchPause, untilComplete));
                                  });
}

WakeBatching::~WakeBatching() { QObject::disconnect(m_connection); }

}  // namespace yelk::production
