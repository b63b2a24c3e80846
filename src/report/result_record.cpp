// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/result_record.h"

#include <algorithm>

#include "common/texts.h"

namespace yelk::report {

// Classifies a result by its ok flag, message and step names, each compared as exact text. The
// step checks ignore order and repeats.
bool StoppedByItsWords(const ResultRecord& record) { return !record.ok && record.message == text::Aborted; }

bool ProgrammedUnverified(const ResultRecord& record) {
  const auto has = [&](const char* step) {
    return std::find(record.steps.begin(), record.steps.end(), step) != record.steps.end();
  };
  return record.ok && has("program") && !has("verify");
}

std::string RunKind(const ResultRecord& record) {
  const auto has = [&](const char* step) {
    return std::find(record.steps.begin(), record.steps.end(), step) != record.steps.end();
  };
  if (has("program") || (record.file && has("erase"))) return ProgramKind;
  std::string kind;
  // Joins the steps in recorded order, so "blank", "erase" and "erase", "blank" are counted as two
  // kinds; no steps give an empty kind.
  for (const std::string& step : record.steps) kind += (kind.empty() ? "" : ", ") + step;
  return kind;
}

}  // namespace yelk::report
