// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The steps a chip command runs, by the name the log gives them. The only
// place that names the engine's entry points for the command-line tool.
#include "link/engine.h"

namespace yelk::production {

using EngineCommand = void (OperationEngine::*)();

struct ChipStep {
  const char* name;  // as the log lists it
  EngineCommand command;
  bool awaitsReply;  // false for execute: done once its frame has left
  // Ends a program or verify run after the image's last data block
  // (run_extent.h) instead of the chip's last address.
  bool upToImageData = false;
};

inline constexpr ChipStep EraseStep{"erase", &OperationEngine::Erase, true};
// Programming FF leaves a cell as it is: a program run stops after the data.
inline constexpr ChipStep ProgramStep{"program", &OperationEngine::Program, true, true};
inline constexpr ChipStep VerifyStep{"verify", &OperationEngine::Verify, true};
// The verify of a run that erased the chip: the blocks after the data are FF.
inline constexpr ChipStep VerifyDataStep{"verify", &OperationEngine::Verify, true, true};
inline constexpr ChipStep BlankStep{"blank", &OperationEngine::BlankCheck, true};
inline constexpr ChipStep ExecuteStep{"run", &OperationEngine::Execute, false};

}  // namespace yelk::production
