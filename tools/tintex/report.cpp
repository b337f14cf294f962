#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "context.h"
#include "density_filters.h"
#include "spaces.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"
#include "tintex/version.h"

namespace cli {

namespace {

// The directory of the loaded libtintex.so, found from one of its exports.
std::string LibraryDirectory() {
  void* entry = dlsym(RTLD_DEFAULT, "DllMain");
  Dl_info info{};
  if (entry == nullptr || dladdr(entry, &info) == 0 || info.dli_fname == nullptr) return "";
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int Report(const Args& args) {
  if (!args.empty()) throw UsageError{"takes no arguments"};
  std::printf("Tintex %s\n", TINTEX_VERSION_STRING);
  std::printf("data directory: %s\n", LibraryDirectory().c_str());
  PrintConditions();

  std::printf("\nilluminants:\n");
  PrintIlluminants();

  const float lab[3] = {50.0f, 20.0f, -30.0f};
  VuDerev color{};
  KaClear(&color);
  KaSetLab(&color, lab);
  std::printf("\nsample colour Lab 50 20 -30:\n");
  std::vector<const Space*> spaces;
  for (const char* key : {"xyz", "xyy", "lab", "lch", "luv", "lchuv", "uvw", "rgb", "colorref"})
    spaces.push_back(&FindSpace(key));
  PrintSpaces(color, spaces);

  float white[kKaSpectrumSamples];
  for (float& sample : white) sample = 1.0f;
  KaSetSpectrum(&color, white);
  float xyz[3];
  KaGetXYZ(&color, xyz);
  std::printf("\nsample spectrum, the perfect reflector (32 samples of 1.0):\n");
  PrintSpaces(color, {&FindSpace("xyz")});
  std::printf("%-9s %12d K\n", "CCT", KaClosestBlackBodyTemperature(xyz));
  const KaDensityFilter* status_t = FindFilter("T");
  const FilterDescription filter = DescribeFilter(status_t, FilterIndex(status_t));
  const std::vector<ChannelDensity> densities = Densities(status_t, color.spectrum);
  std::string line = "density (" + filter.name + "):";
  for (size_t i = 0; i < densities.size() && i < filter.channels.size(); ++i)
    line += " " + filter.channels[i].name + " " + FormatFixed(densities[i].density);
  std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace cli
