/*
 * Finds the command named by the first argument, starts the library, runs the command and turns
 * its exceptions into a message on standard error and an exit status. Help and version texts are
 * printed without starting the library. The command's result and these texts pass through
 * FinishOutput, so a failed write to standard output changes the exit status.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "color_directory.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"
#include "tintex/version.h"

namespace cli {

// The list is built on the first call and kept. It stores just the addresses of the command
// constants defined in the other files, so it does not depend on the order in which those are
// initialised.
const std::vector<const Command*>& Commands() {
  // One line per command, in the order "tintex --help" lists them.
  static const std::vector<const Command*> commands = {
      &kConvertCommand,
      &kDeltaECommand,
      &kSpectrumCommand,
      &kIlluminantsCommand,
      &kIlluminantCommand,
      &kDensityCommand,
      &kFiltersCommand,
      &kReportCommand,
      &kProfileCommand,
      &kMatchCommand,
      &kPlotCommand,
      &kSeparateCommand,
  };
  return commands;
}

const char kCommonHelp[] =
    "Every command also takes:\n"
    "  --json             JSON instead of text (the same as --format json)\n"
    "  --format=NAME      the form of the output, where the command offers it: text,\n"
    "                     csv, tsv, json (one object per line for a stream) or cgats\n"
    "  --help             this text\n"
    "Options are also written --name=value; \"--\" ends the options. Values may be\n"
    "separated by blanks or commas (50,-20,30). Commands that take colours read them\n"
    "from their arguments, or one colour per line with --input FILE (\"-\" for\n"
    "standard input), blank lines and \"#\" comments skipped.\n"
    "Exit status: 0 success, 1 the library failed to start or to do the work,\n"
    "2 bad input, 3 an input or output error.\n";

}  // namespace cli

namespace {

constexpr char kUsageLine[] = "usage: tintex COMMAND [OPTIONS] [VALUES...]\n";

void PrintOverview() {
  std::printf("%s\nA command-line host of the Tintex colour library.\n\ncommands:\n", kUsageLine);
  for (const cli::Command* command : cli::Commands()) std::printf("  %-12s %s\n", command->name, command->summary);
  std::printf("\n'tintex COMMAND --help' explains one.\n  --version          the version of tintex\n\n%s",
              cli::kCommonHelp);
}

// The scan ends at "--", so in "filters -- --help" the last word goes to the command as an
// argument. Before that any position counts, even one where an option expects its value.
bool WantsHelp(const cli::Args& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

// Everything written must have reached standard output: a full disk or a closed file is
// an output error.
int FinishOutput(int status) {
  // Clearing errno keeps an old, unrelated error out of the message. std::ferror catches a write
  // that failed earlier although this flush succeeds; errno is then still 0 and EIO stands in for
  // it. Status 3 replaces whatever status the command returned.
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  std::fprintf(stderr, "tintex: cannot write standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
  return 3;
}

int RunCommand(const cli::Command& command, const cli::Args& args) {
  // Answered before KaInitFromPrefs, so help works even where the library cannot start.
  if (WantsHelp(args)) {
    std::printf("%s\n%s", command.help, cli::kCommonHelp);
    return 0;
  }
  if (KaInitFromPrefs() == 0) {
    std::fprintf(stderr, "tintex: the library could not set up its colour context from its preferences\n");
    return 1;
  }
  // The density registry and the monitor's transforms go with the command.
  struct Shutdown {
    // Runs on each way out after a successful start, including the returns in the handlers below.
    // The early return above comes before shutdown exists, so a failed start is not followed by
    // KaShutdown.
    ~Shutdown() { KaShutdown(); }
  } shutdown;
  try {
    // Inside the try block so that a failure here is reported and mapped to a status like one of
    // the command's own.
    cli::ProvideColorDirectory();
    return command.run(args);
  } catch (const cli::UsageError& error) {
    std::fprintf(stderr, "tintex %s: %s\n", command.name, error.message.c_str());
    return 2;
  } catch (const cli::IoError& error) {
    std::fprintf(stderr, "tintex %s: %s\n", command.name, error.message.c_str());
    return 3;
  } catch (const std::exception& error) {
    // Reached by standard exceptions not handled above, such as std::bad_alloc.
    std::fprintf(stderr, "tintex %s: %s\n", command.name, error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A missing command is bad input, so the hint goes to standard error with status 2, while an
  // explicit --help prints to standard output and succeeds.
  if (argc < 2) {
    std::fprintf(stderr, "%sTry 'tintex --help' for the commands.\n", kUsageLine);
    return 2;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintOverview();
    return FinishOutput(0);
  }
  if (name == "--version") {
    std::printf("tintex %s\n", TINTEX_VERSION_STRING);
    return FinishOutput(0);
  }
  // The whole name must match; "filter" does not find "filters". The range from argv + 2 leaves
  // out the program and command names and is empty when nothing follows the command.
  for (const cli::Command* command : cli::Commands())
    if (name == command->name) return FinishOutput(RunCommand(*command, cli::Args(argv + 2, argv + argc)));
  std::fprintf(stderr, "tintex: unknown command '%s' (try tintex --help)\n", argv[1]);
  return 2;
}
