// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The steps a chip command runs, by the name the log gives them. The only
// place that names the engine's entry points for the command-line tool.
#include "link/engine.h"

namespace yelk::cli {

using EngineCommand = void (OperationEngine::*)();

struct ChipStep {
  const char* name;  // as the log lists it
  EngineCommand command;
  bool awaitsReply;  // false for execute: done once its frame has left
};

inline constexpr ChipStep EraseStep{"erase", &OperationEngine::Erase, true};
inline constexpr ChipStep ProgramStep{"program", &OperationEngine::Program, true};
inline constexpr ChipStep VerifyStep{"verify", &OperationEngine::Verify, true};
inline constexpr ChipStep BlankStep{"blank", &OperationEngine::BlankCheck, true};
inline constexpr ChipStep ExecuteStep{"run", &OperationEngine::Execute, false};

}  // namespace yelk::cli
