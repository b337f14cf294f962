#include <cstdio>
#include <cstring>
#include <exception>

#include "tintex/cli.h"
#include "tintex/tintex.h"
#include "tintex/version.h"

namespace cli {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"convert", "show a colour in every colour space",
       "usage: tintex convert [--from SPACE] [--to SPACE[,SPACE...]] [--illuminant TAG]\n"
       "                      [--observer CIE1931|CIE1964] [--json] V1 V2 V3\n"
       "Sets a colour from its values in one space and shows it in the others.\n"
       "Spaces (any case) and their values:\n"
       "  xyz (the default for --from), xyy, lab, lch, luv, lchuv, uvw   three numbers\n"
       "  rgb         monitor R G B, whole numbers 0 to 255\n"
       "  hsl         H in degrees, S and L 0 to 1\n"
       "  hsv         H 0 to 256 (a full circle), S and V 0 to 255\n"
       "  hunterlab   Hunter L a b\n"
       "  cone        cone excitations L M S\n"
       "  atd         A T D, whole numbers -32768 to 32767\n"
       "  atd-small   a-t-d: A t d\n"
       "  ntsc, pal, photocd, metargb   R G B, whole numbers 0 to 255\n"
       "  cmyk        four values C M Y K, 0 to 1 (K is carried, not used)\n"
       "  colorref    one COLORREF word, 0x02BBGGRR (hexadecimal with 0x, or decimal)\n"
       "  macxyz      X Y Z as 16-bit words, 32768 for 100 (shown only)\n"
       "  --from SPACE       the space of the values\n"
       "  --to SPACES        the spaces to show, separated by commas (default: all)\n"
       "  --illuminant TAG   make this illuminant current first (see tintex illuminants)\n"
       "  --observer NAME    the observer the values are meant for; only the one the\n"
       "                     library loaded from its preferences is available\n"
       "  --json             one JSON object instead of text\n",
       Convert},
      {"delta-e", "the colour difference between a standard and a sample",
       "usage: tintex delta-e [--from SPACE] [--formula lab|luv|cmc|all] [--illuminant TAG]\n"
       "                      [--json] S1 S2 S3 T1 T2 T3\n"
       "Shows the difference between two colours given in one space (four values each\n"
       "for cmyk, one for colorref). The first colour is the standard (the reference),\n"
       "the second the sample: CMC weighs by the standard, so it is not symmetric.\n"
       "  --from SPACE       the space of both colours (default lab; see tintex convert)\n"
       "  --formula NAME     lab: CIE 1976 dE*ab, luv: CIE 1976 dE*uv, cmc: CMC 2:1,\n"
       "                     all: the three; default: the one the library's preferences\n"
       "                     chose (the preferences are not changed)\n"
       "  --illuminant TAG   make this illuminant current first (see tintex illuminants)\n"
       "  --json             one JSON object instead of text\n",
       DeltaE},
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
      {"density", "densities of a reflectance spectrum through a density filter",
       "usage: tintex density [--status T|E|M|A|TAG] [--file PATH] [--json] [S1 ... S32]\n"
       "Shows, per channel of a density filter, the weighted reflectance of a spectrum\n"
       "(32 samples, 390 nm to 700 nm in 10 nm steps) and its density.\n"
       "  --status NAME      Status T (the default), E, M or A, or the four-character tag\n"
       "                     of any registered filter (see tintex filters)\n"
       "  --file PATH        read the samples from a file (separated by blanks or tabs)\n"
       "  --json             one JSON object instead of text\n",
       Density},
      {"filters", "list the density filters the library knows",
       "usage: tintex filters [--json]\n"
       "Lists index, tag, name and channels (title and name) of every density filter:\n"
       "the built-in Status T, M, E and A, then those of the CSF files beside the library.\n"
       "  --json             one JSON object instead of text\n",
       Filters},
      {"report", "show the library version, its data directory and a sample colour",
       "usage: tintex report\n"
       "Shows the version of the library, the directory the loaded library reads its\n"
       "data files (VUDEREV.INI, *.CSI, *.CSF) from, the current observer and\n"
       "illuminant, the illuminant table, a sample colour in the CIE spaces, monitor RGB\n"
       "and COLORREF, and the XYZ, colour temperature and Status T densities of a sample\n"
       "spectrum.\n",
       Report},
      {"profile", "the colour directory and its profiles, inspect and create profiles",
       "usage: tintex profile dir\n"
       "       tintex profile list [--class C] [--space S] [--pcs P] [--json]\n"
       "       tintex profile default\n"
       "       tintex profile info FILE [--json]\n"
       "       tintex profile new FILE --class C --space S --pcs P [--name N]\n"
       "dir      the colour directory and where it comes from: the default profile's\n"
       "         directory (registry), KU_COLOUR, KU_COLOR or the executable's directory\n"
       "list     the \".icm\" profiles of the colour directory that pass the filter, with\n"
       "         class, data colour space, connection space and description\n"
       "  --class C    device class (mntr, prtr, scnr, spac, ...)\n"
       "  --space S    data colour space (RGB, CMYK, Lab, ...; blanks are added)\n"
       "  --pcs P      connection space (XYZ or Lab)\n"
       "  --json       one JSON object instead of text\n"
       "default  the default profile (the monitor's), as the registry names it; the\n"
       "         library only reads it, so the tool cannot set it\n"
       "info     a profile file's header fields, its tag table (signature, offset,\n"
       "         size), its description and whether the library finds it valid\n"
       "new      writes a new profile (an existing file is replaced): the header for\n"
       "         the class, data colour space and connection space (four characters\n"
       "         each, blanks added), a D50 white point, the description N (default:\n"
       "         the file's name; printable ASCII, at most 309 characters) and the\n"
       "         library's copyright. A device profile needs more tags to be valid.\n",
       Profile},
      {"match", "match colours from one profile to another",
       "usage: tintex match --from PROFILE --to PROFILE [--intent INTENT] [--json] COLOUR...\n"
       "Matches colours through the colour-matching module, shows them in the\n"
       "destination's space and, where the module can check the destination's gamut,\n"
       "whether each lies outside it.\n"
       "  --from, --to PROFILE  a profile file, or an identity space of the library:\n"
       "                        lab, xyz (CIE spaces) or mrgb (linear monitor RGB);\n"
       "                        write ./lab for a file of that name\n"
       "  --intent INTENT       perceptual (the default), relative, saturation,\n"
       "                        absolute, or 0 to 3\n"
       "  --json                one JSON object instead of text\n"
       "A COLOUR is its values separated by commas (50,-20,30), in the units of the\n"
       "source profile's data colour space; results are shown in the same units:\n"
       "  Lab    L 0 to 100, a and b -128 to 127.996\n"
       "  XYZ    X, Y, Z with white Y = 100 (0 to 199.997)\n"
       "  RGB    0 to 255 per channel (16-bit: fractions are kept)\n"
       "  CMYK   0 to 100 percent per channel\n"
       "  gray   0 to 255\n"
       "  mRGB   linear monitor RGB, 0 to 255.996 per channel\n"
       "  5 to 8 channels   whole numbers 0 to 255 per channel\n",
       Match},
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
