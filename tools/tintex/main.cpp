#include <cstdio>
#include <cstring>
#include <exception>

#include "tintex/cli.h"
#include "tintex/tintex.h"
#include "tintex/version.h"

namespace cli {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"convert", "show a colour in the CIE spaces",
       "usage: tintex convert [--from SPACE] [--to SPACE[,SPACE...]] [--illuminant TAG]\n"
       "                      [--observer CIE1931|CIE1964] [--json] V1 V2 V3\n"
       "Sets a colour from three values in one space and shows it in the others.\n"
       "Spaces (any case): xyz (the default for --from), xyy, lab, lch, luv, lchuv, uvw.\n"
       "  --from SPACE       the space of V1 V2 V3\n"
       "  --to SPACES        the spaces to show, separated by commas (default: all)\n"
       "  --illuminant TAG   make this illuminant current first (see tintex illuminants)\n"
       "  --observer NAME    the observer the values are meant for; only the one the\n"
       "                     library loaded from its preferences is available\n"
       "  --json             one JSON object instead of text\n",
       Convert},
      {"spectrum", "integrate a spectrum of 32 samples, estimate a spectrum from XYZ",
       "usage: tintex spectrum [--file PATH] [--illuminant TAG] [--estimate X Y Z] [--json]\n"
       "                       [S1 ... S32]\n"
       "Integrates a reflectance spectrum (32 samples, 390 nm to 700 nm in 10 nm steps)\n"
       "and shows its XYZ, xyY, Lab and correlated colour temperature.\n"
       "  --file PATH        read the samples from a file (separated by blanks or tabs)\n"
       "  --illuminant TAG   make this illuminant current first (see tintex illuminants)\n"
       "  --estimate X Y Z   also show a spectrum estimated for this XYZ, tab-separated;\n"
       "                     without samples, only the estimate is shown\n"
       "  --json             one JSON object instead of text\n",
       Spectrum},
      {"illuminants", "list the illuminants the library knows",
       "usage: tintex illuminants [--json]\n"
       "Lists index, tag and name of every illuminant; \"*\" marks the current one.\n"
       "  --json             one JSON object instead of text\n",
       Illuminants},
      {"report", "show the library version, its data directory and a sample colour",
       "usage: tintex report\n"
       "Shows the version of the library, the directory the loaded library reads its\n"
       "data files (VUDEREV.INI, *.CSI, *.CSF) from, the current observer and\n"
       "illuminant, the illuminant table, a sample colour in every CIE space and the\n"
       "XYZ and colour temperature of a sample spectrum.\n",
       Report},
  };
  return commands;
}

bool WantsHelp(const Args& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

}  // namespace cli

namespace {

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: tintex COMMAND [ARGS]   (tintex COMMAND --help for more)\n\ncommands:\n");
  for (const cli::Command& command : cli::Commands()) std::fprintf(out, "  %-12s %s\n", command.name, command.summary);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  const char* name = argv[1];
  if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 || std::strcmp(name, "help") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(name, "--version") == 0) {
    std::printf("tintex %s\n", TINTEX_VERSION_STRING);
    return 0;
  }
  for (const cli::Command& command : cli::Commands()) {
    if (std::strcmp(command.name, name) != 0) continue;
    const cli::Args args(argv + 2, argv + argc);
    if (cli::WantsHelp(args)) {
      std::fputs(command.help, stdout);
      return 0;
    }
    if (KaInitFromPrefs() == 0) {
      std::fprintf(stderr, "tintex: the library could not set up its colour context from its preferences\n");
      return 1;
    }
    try {
      return command.run(args);
    } catch (const cli::UsageError& error) {
      std::fprintf(stderr, "tintex %s: %s\n", name, error.message.c_str());
      return 2;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tintex %s: %s\n", name, error.what());
      return 1;
    }
  }
  std::fprintf(stderr, "tintex: unknown command '%s' (try tintex --help)\n", name);
  return 2;
}
