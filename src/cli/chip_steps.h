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

inline constexpr ChipStep EraseStep{"erase", &OperationEngine::Erase1Click, true};
inline constexpr ChipStep ProgramStep{"program", &OperationEngine::Start1Click, true};
inline constexpr ChipStep VerifyStep{"verify", &OperationEngine::Stop2Click, true};
inline constexpr ChipStep BlankStep{"blank", &OperationEngine::Blankcheck1Click, true};
inline constexpr ChipStep ExecuteStep{"run", &OperationEngine::Tab6Click, false};

}  // namespace yelk::cli
