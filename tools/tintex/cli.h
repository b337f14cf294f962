// The tintex command-line tool: one function per subcommand.
#pragma once

#include <string>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;

// Bad input: the message goes to standard error as one line and the tool exits with status 2.
struct UsageError {
  std::string message;
};

struct Command {
  const char* name;
  const char* summary;
  const char* help;  // shown by "tintex NAME --help"
  int (*run)(const Args& args);
};

const std::vector<Command>& Commands();

// True when args ask for help.
bool WantsHelp(const Args& args);

int Convert(const Args& args);
int Spectrum(const Args& args);
int Illuminants(const Args& args);
int DeltaE(const Args& args);
int Density(const Args& args);
int Filters(const Args& args);
int Report(const Args& args);
int Profile(const Args& args);
int Match(const Args& args);

}  // namespace cli
