/* A C host of Tintex: a colour set in CIELAB and read in other spaces, a
 * spectrum integrated, a colour difference, a profile opened and a colour
 * matched from it to a second profile.
 *
 *   tintex_example_c SOURCE-PROFILE DESTINATION-PROFILE
 *
 * Build against an installed Tintex:
 *   cc host.c $(pkg-config --cflags --libs tintex) -o tintex_example_c */
#include <stdio.h>
#include <string.h>

#include <tintex/tintex.h>
#include <tintex/version.h>

/* A signature's four characters ("mntr"). */
static void PrintSignature(const char* label, uint32_t signature) {
  printf("%s%c%c%c%c\n", label, (char)(signature >> 24), (char)(signature >> 16), (char)(signature >> 8),
         (char)signature);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s SOURCE-PROFILE DESTINATION-PROFILE\n", argv[0]);
    return 2;
  }
  /* Loading the library started it from its preferences; 0 says that failed. */
  if (!KaInitFromPrefs()) {
    fprintf(stderr, "the Tintex library could not set up its colour context\n");
    return 1;
  }
  printf("Tintex %s, illuminant ", TINTEX_VERSION_STRING);
  char tag[32];
  KaGetIlluminantTag(tag);
  printf("%s\n", tag);
  /* D65 and D50 are built in; illuminant files beside the library add more. */
  printf("illuminants: %u\n", KaQueryIlluminants());

  /* A colour: set in CIELAB, read back as XYZ (0..100) and monitor RGB (0..255). */
  VuDerev color;
  KaClear(&color);
  const float lab[3] = {50.0f, 20.0f, -30.0f};
  KaSetLab(&color, lab);
  float xyz[3];
  KaGetXYZ(&color, xyz);
  KaRGBColor rgb;
  KaGetRGB(&color, &rgb);
  printf("Lab 50 20 -30: XYZ %.4f %.4f %.4f, RGB %u %u %u\n", xyz[0], xyz[1], xyz[2], rgb.r, rgb.g, rgb.b);

  /* A spectrum: a flat 50 % reflector, 390 to 700 nm, integrated under the
   * context's illuminant and observer. */
  float spectrum[kKaSpectrumSamples];
  for (int i = 0; i < kKaSpectrumSamples; ++i) spectrum[i] = 0.5f;
  VuDerev grey;
  KaClear(&grey);
  KaSetSpectrum(&grey, spectrum);
  KaGetXYZ(&grey, xyz);
  float greyLab[3];
  KaGetLab(&grey, greyLab);
  printf("50%% reflector: XYZ %.4f %.4f %.4f, Lab %.4f %.4f %.4f\n", xyz[0], xyz[1], xyz[2], greyLab[0], greyLab[1],
         greyLab[2]);

  /* The difference between the two, in the space the preferences chose. */
  printf("delta E: %.4f\n", KaDeltaE(&color, &grey));

  /* A profile, opened read-only; the path's NUL counts in the size. */
  PROFILE location = {kKuProfileFile, argv[1], (uint32_t)strlen(argv[1]) + 1};
  HPROFILE source = NULL;
  if (KuIccOpenProfile(&source, &location, 2) != kKuIccOk) {
    fprintf(stderr, "%s: not a profile the library can open\n", argv[1]);
    return 1;
  }
  PROFILEHEADER header;
  if (KuIccGetProfileHeader(source, &header) == kKuIccOk) {
    PrintSignature("profile class: ", header.phClass);
    PrintSignature("data space:    ", header.phDataColorSpace);
  }

  /* Pure red matched from the source profile to the destination's space;
   * the colour-matching module (libkucmm.so) does the work. */
  int status = 0;
  if (!KuIccAvailable()) {
    printf("colour matching: not available\n");
  } else {
    location.pProfileData = argv[2];
    location.cbDataSize = (uint32_t)strlen(argv[2]) + 1;
    HPROFILE destination = NULL;
    KuTransform* transform = NULL;
    if (KuIccOpenProfile(&destination, &location, 2) != kKuIccOk ||
        KuIccCreateTransform(&transform, source, destination, 0) != kKuIccOk) {
      fprintf(stderr, "%s: no transform to this profile\n", argv[2]);
      status = 1;
    } else {
      COLOR red = {.rgb = {65535, 0, 0}};
      if (KuIccMatchColors(transform, 1, &red) == kKuIccOk) {
        printf("RGB 65535 0 0 matched: %u %u %u %u\n", KuGetColorWord(&red, 0), KuGetColorWord(&red, 1),
               KuGetColorWord(&red, 2), KuGetColorWord(&red, 3));
      } else {
        status = 1;
      }
      KuIccDeleteTransform(transform);
    }
    if (destination != NULL) KuIccCloseProfile(destination);
  }
  KuIccCloseProfile(source);
  return status;
}
