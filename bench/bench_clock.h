// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small steady_clock harness shared by the benchmark programs: each sample
// times a batch of calls (so sub-microsecond operations are measured above the
// clock's resolution), and the median and the fastest sample are reported per
// call. The median is the figure to compare; the minimum shows the noise floor
// on a machine shared with other builds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace yelk::bench {

struct Timing {
  double medianNs = 0;
  double minNs = 0;
};

// Keeps a computed value alive so the optimiser cannot drop the work.
template <class T>
inline void Keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// Runs `op` once to warm caches, then `samples` batches of `batch` calls.
template <class Op>
Timing Measure(int samples, int batch, Op&& op) {
  using Clock = std::chrono::steady_clock;
  op();
  std::vector<double> perCall;
  perCall.reserve(static_cast<std::size_t>(samples));
  for (int s = 0; s < samples; ++s) {
    const auto begin = Clock::now();
    for (int i = 0; i < batch; ++i) op();
    const auto end = Clock::now();
    perCall.push_back(std::chrono::duration<double, std::nano>(end - begin).count() / batch);
  }
  std::sort(perCall.begin(), perCall.end());
  return {perCall[perCall.size() / 2], perCall.front()};
}

// One row of the table bench/run-benchmarks prints: area, operation, median,
// minimum, and the target it is judged against.
inline void Report(const char* area, const std::string& operation, const Timing& t, const char* target) {
  auto human = [](double ns) {
    char text[32];
    if (ns < 1e3) std::snprintf(text, sizeof text, "%.1f ns", ns);
    else if (ns < 1e6) std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    else std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    return std::string(text);
  };
  std::printf("%-6s %-44s %12s %12s   %s\n", area, operation.c_str(), human(t.medianNs).c_str(),
              human(t.minNs).c_str(), target);
  std::fflush(stdout);
}

}  // namespace yelk::bench
