// The chip commands: program, verify, erase, blank and run. Each loads what
// it needs, opens the port and drives the engine one operation at a time,
// stopping at the first that does not succeed.
#include <vector>

#include "cli/chip_session.h"
#include "cli/cli_errors.h"
#include "cli/commands.h"
#include "cli/image_options.h"
#include "common/texts.h"

namespace yelk::cli {

namespace {

using Command = void (OperationEngine::*)();

std::vector<OptionSpec> Options(bool withLoad, std::initializer_list<OptionSpec> extra) {
  std::vector<OptionSpec> options = {{"--port", true}, {"--trace", false}};
  if (withLoad)
    options.insert(options.end(), ImageOptionSpecs.begin(), ImageOptionSpecs.end());
  else
    options.push_back({"--chip", true});
  options.insert(options.end(), extra);
  return options;
}

std::string RequiredPort(const Arguments& arguments) {
  auto port = arguments.Value("--port");
  if (!port || port->empty()) ThrowUsage(text::CliPortRequired, "");
  return *port;
}

MemoryImage LoadedImage(const Arguments& arguments) {
  MemoryImage image = ImageForChip(arguments);
  LoadFileIntoImage(arguments.positional[0], LoadOptionsFrom(arguments), image);
  return image;
}

int RunSequence(const Arguments& arguments, const MemoryImage& image, const std::vector<Command>& commands) {
  ChipSession session(image, arguments.Has("--trace"));
  session.OpenPort(RequiredPort(arguments));
  for (Command command : commands)
    if (!session.Run(command)) return ExitFailure;
  return ExitOk;
}

// Options and positional arguments are checked before anything is read or
// opened, so a usage error touches neither the file nor the port.
Arguments ParseFor(CommandArgs args, const std::vector<OptionSpec>& options, std::size_t files) {
  Arguments arguments = ParseArguments(args, options);
  RequirePositional(arguments, files, files);
  RequiredPort(arguments);
  return arguments;
}

}  // namespace

int RunProgram(CommandArgs args) {
  const Arguments arguments = ParseFor(args, Options(true, {{"--erase", false}, {"--verify", false}}), 1);
  const MemoryImage image = LoadedImage(arguments);
  std::vector<Command> steps;
  if (arguments.Has("--erase")) steps.push_back(&OperationEngine::Erase);
  steps.push_back(&OperationEngine::Program);
  if (arguments.Has("--verify")) steps.push_back(&OperationEngine::Verify);
  return RunSequence(arguments, image, steps);
}

int RunVerify(CommandArgs args) {
  const Arguments arguments = ParseFor(args, Options(true, {}), 1);
  return RunSequence(arguments, LoadedImage(arguments), {&OperationEngine::Verify});
}

int RunErase(CommandArgs args) {
  const Arguments arguments = ParseFor(args, Options(false, {}), 0);
  return RunSequence(arguments, ImageForChip(arguments), {&OperationEngine::Erase});
}

int RunBlank(CommandArgs args) {
  const Arguments arguments = ParseFor(args, Options(false, {}), 0);
  return RunSequence(arguments, ImageForChip(arguments), {&OperationEngine::BlankCheck});
}

// Execute awaits no reply: done once its frame has left.
int RunExecute(CommandArgs args) {
  const Arguments arguments = ParseFor(args, Options(false, {}), 0);
  const MemoryImage image = ImageForChip(arguments);
  ChipSession session(image, arguments.Has("--trace"));
  session.OpenPort(RequiredPort(arguments));
  return session.Execute() ? ExitOk : ExitFailure;
}

}  // namespace yelk::cli
