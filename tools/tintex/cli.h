// The tintex command-line tool: one Command per subcommand.
#pragma once

#include <string>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;

// Bad input: the message goes to standard error as one line and the tool exits with status 2.
struct UsageError {
  std::string message;
};

// A file or stream that could not be read or written: one line, exit status 3.
struct IoError {
  std::string message;
};

struct Command {
  const char* name;
  const char* summary;
  const char* help;  // shown by "tintex NAME --help" and made into its man page
  int (*run)(const Args& args);
};

// The commands in the order "tintex --help" lists them.
const std::vector<const Command*>& Commands();

// What every command's help ends with: the options all of them take and the exit statuses.
extern const char kCommonHelp[];

extern const Command kConvertCommand;
extern const Command kDeltaECommand;
extern const Command kSpectrumCommand;
extern const Command kIlluminantsCommand;
extern const Command kIlluminantCommand;
extern const Command kDensityCommand;
extern const Command kFiltersCommand;
extern const Command kReportCommand;
extern const Command kProfileCommand;
extern const Command kMatchCommand;
extern const Command kPlotCommand;
extern const Command kSeparateCommand;

}  // namespace cli
