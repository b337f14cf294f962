// A C++ host of Tintex: one colour shown in several spaces, the correlated
// colour temperature of an integrated illuminant spectrum, the three
// colour-difference formulas, and colours matched from one profile to another
// with a gamut check.
//
//   tintex_example_cxx SOURCE-PROFILE DESTINATION-PROFILE
//
// Build against an installed Tintex with CMake:
//   find_package(Tintex 1 REQUIRED)
//   target_link_libraries(host PRIVATE Tintex::tintex)
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <tintex/tintex.h>
#include <tintex/version.h>

namespace {

// Profiles and transforms closed by their owners.
struct ProfileCloser {
  void operator()(void* profile) const { KuIccCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
struct TransformDeleter {
  void operator()(KuTransform* transform) const { KuIccDeleteTransform(transform); }
};
using Transform = std::unique_ptr<KuTransform, TransformDeleter>;

Profile OpenProfile(const std::string& path) {
  PROFILE location{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
  HPROFILE profile = nullptr;
  if (KuIccOpenProfile(&profile, &location, 2) != kKuIccOk) return nullptr;
  return Profile(profile);
}

VuDerev FromLab(float l, float a, float b) {
  VuDerev color;
  KaClear(&color);
  const std::array<float, 3> lab{l, a, b};
  KaSetLab(&color, lab.data());
  return color;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOURCE-PROFILE DESTINATION-PROFILE\n", argv[0]);
    return 2;
  }
  if (KaInitFromPrefs() == 0) {
    std::fprintf(stderr, "the Tintex library could not set up its colour context\n");
    return 1;
  }
  std::printf("Tintex %s (%d)\n", TINTEX_VERSION_STRING, TINTEX_VERSION);

  // One colour in several spaces: each getter converts from the stored XYZ.
  const VuDerev orange = FromLab(62.0f, 35.0f, 60.0f);
  std::array<float, 3> values{};
  KaGetLabLCh(&orange, values.data());
  std::printf("LCh    %9.4f %9.4f %9.4f\n", values[0], values[1], values[2]);
  KaGetLuv(&orange, values.data());
  std::printf("Luv    %9.4f %9.4f %9.4f\n", values[0], values[1], values[2]);
  KaGetxyY(&orange, values.data());
  std::printf("xyY    %9.4f %9.4f %9.4f\n", values[0], values[1], values[2]);

  // The context's illuminant as a spectrum, integrated as an illuminant, and
  // its correlated colour temperature.
  VuDerev illuminant;
  KaClear(&illuminant);
  KaGetIlluminantCoeffs(&illuminant);
  std::array<float, 3> white{};
  KaIlluminantSpectrumToXYZ(white.data(), illuminant.spectrum);
  std::printf("white  %9.4f %9.4f %9.4f, CCT %d K\n", white[0], white[1], white[2],
              KaClosestBlackBodyTemperature(white.data()));

  // Colour difference in the context's formula (the preferences choose it).
  const VuDerev nearby = FromLab(60.0f, 38.0f, 55.0f);
  std::printf("delta E (space %u) %.4f\n", KaGetDeltaESpace(), KaDeltaE(&orange, &nearby));

  const Profile source = OpenProfile(argv[1]);
  const Profile destination = OpenProfile(argv[2]);
  if (!source || !destination) {
    std::fprintf(stderr, "%s: a profile the library cannot open\n", source ? argv[2] : argv[1]);
    return 1;
  }
  if (KuIccAvailable() == 0) {
    std::printf("colour matching: not available\n");
    return 0;
  }
  KuTransform* made = nullptr;
  if (KuIccCreateTransform(&made, source.get(), destination.get(), 1) != kKuIccOk) {
    std::fprintf(stderr, "no transform from %s to %s\n", argv[1], argv[2]);
    return 1;
  }
  const Transform transform(made);
  // Three RGB colours as 16-bit words, translated in place.
  std::vector<COLOR> colors(3);
  colors[0].rgb = {65535, 0, 0};          // red
  colors[1].rgb = {0, 65535, 0};          // green
  colors[2].rgb = {32768, 32768, 32768};  // grey
  std::vector<COLOR> checked = colors;
  uint32_t gamut = 0;
  const bool checkable = KuIccCheckColors(transform.get(), 1, checked.data(), &gamut) == kKuIccOk;
  if (KuIccMatchColors(transform.get(), static_cast<uint32_t>(colors.size()), colors.data()) != kKuIccOk) {
    std::fprintf(stderr, "the colour-matching module failed\n");
    return 1;
  }
  for (const COLOR& color : colors) {
    // The destination's channels, whatever its colour space: words by index.
    std::printf("matched %5u %5u %5u %5u\n", KuGetColorWord(&color, 0), KuGetColorWord(&color, 1),
                KuGetColorWord(&color, 2), KuGetColorWord(&color, 3));
  }
  if (checkable) std::printf("red out of gamut: %s\n", KuIccIsOutOfGamut(&gamut, 0) ? "yes" : "no");
  return 0;
}
