// The profile separator over real profiles: initialisation and its errors,
// separations both ways and gamut answers against lcms2 on the same files,
// transforms built on first use and dropped on a change of intent, copies
// that release nothing twice.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cmm/lcms_reference.h"
#include "platform/test_hooks.h"
#include "separation/color_sync_fixture.h"

namespace {

namespace fs = std::filesystem;

// The Lab words of the ICC version 2 encoding, written out independently.
void Words(float L, float a, float b, uint16_t* words) {
  // L = 50 gives 32640, and 100 gives 65280, which is the 0xFF00 that larger values are held at.
  words[0] = L > 100 ? 0xFF00 : L <= 0 ? 0 : static_cast<uint16_t>(std::trunc(L * 652.8000000000001));
  // The a and b axes are shifted by 128 and scaled by 256, so 0 becomes 32768. The upper limit is
  // 128 - 1/256, which lands exactly on 65535; anything larger would overflow the word.
  auto axis = [](float v) -> uint16_t {
    if (v <= -128) return 0;
    if (v > 127.99609375) return 0xFFFF;
    return static_cast<uint16_t>(std::trunc((v + 128.0) * 256.0));
  };
  words[1] = axis(a);
  words[2] = axis(b);
}

// A few hundred Lab colours across the whole space.
std::vector<std::array<float, 3>> LabColors() {
  std::vector<std::array<float, 3>> colors;
  // The steps give 8 lightness values and 7 values on each of the other axes, so 392 colours, and
  // the two added below make 394. Many of them lie outside what a printer can reach, which the
  // gamut test depends on.
  for (float L = 2.5f; L < 100; L += 13.3f)
    for (float a = -110; a <= 110; a += 31.7f)
      for (float b = -110; b <= 110; b += 36.1f) colors.push_back({L, a, b});
  // White and black are added by hand because the steps above miss both ends of the lightness
  // range.
  colors.push_back({100, 0, 0});
  colors.push_back({0, 0, 0});
  return colors;
}

struct OutputProfile {
  const char* name;
  uint32_t type;
  int channels;
  cmsUInt32Number lcmsFormat;
};

// Covers four, three and six channels. The six-channel profile is the one whose device values are
// handled as bytes instead of words.
const OutputProfile kOutputProfiles[] = {
    {"FOGRA39L_gamt.icc", kKaSepTypeCMYK, 4, TYPE_CMYK_16},
    {"default_cmyk_gamt.icc", kKaSepTypeCMYK, 4, TYPE_CMYK_16},
    {"RGB_printer.icc", kKaSepTypeRGB, 3, TYPE_RGB_16},
    {"MCH6_printer.icc", kKaSepTypeMCH6, 6, CHANNELS_SH(6) | BYTES_SH(1)},
};

// The forward transform's handle, read where the class lays it out (the
// first field after the base part), as a host compiled against it sees it.
KuTransform* ForwardTransformOf(const KaSepColorSync2& separator) {
  // Copying the bytes reads the handle without needing access to the member. A null result means
  // that no transform is built at the moment.
  KuTransform* transform;
  std::memcpy(&transform, reinterpret_cast<const char*>(&separator) + sizeof(KaSeparator), sizeof transform);
  return transform;
}
// Reads the handle one pointer further on. Both readers depend on the forward and backward handles
// being the first two fields after the base part, in that order; another field placed before them
// would make the tests read the wrong bytes.
KuTransform* BackwardTransformOf(const KaSepColorSync2& separator) {
  KuTransform* transform;
  std::memcpy(&transform, reinterpret_cast<const char*>(&separator) + sizeof(KaSeparator) + sizeof(void*),
              sizeof transform);
  return transform;
}

TEST_F(ColorSyncTest, OutputProfilesDescribeTheirChannels) {
  for (const OutputProfile& profile : kOutputProfiles) {
    KaSepColorSync2 separator;
    // The two intents differ so that a mix-up of the directions would show in the getters below.
    separator.IKaSepColorSync2(profile.name, 1, 3);
    EXPECT_EQ(separator.GetOutputType(), profile.type) << profile.name;
    EXPECT_EQ(separator.GetOutputChannels(), profile.channels) << profile.name;
    EXPECT_STREQ(separator.GetPath().GetText(), profile.name);
    EXPECT_EQ(separator.GetForwardIntent(), 1);
    EXPECT_EQ(separator.GetBackwardIntent(), 3);
    EXPECT_EQ(separator.GetCms(), 4);
    EXPECT_EQ(separator.GetForwardIsDefault(), 0);
    EXPECT_EQ(separator.GetBackwardIsDefault(), 0);
    EXPECT_EQ(separator.GamutCheckAvailable(), 0xFF);
    EXPECT_EQ(ForwardTransformOf(separator), nullptr);  // built on first use
    EXPECT_EQ(KaSepColorSync2::IsProfile(profile.name), 0xFF) << profile.name;
  }
  EXPECT_EQ(KaSepColorSync2::IsMatchingAvailable(), KuIccAvailable());
}

struct Failure {
  const char* name;
  int16_t number;
  const char* subject;
  uint32_t signature;
};

// Runs the step and compares number, subject and signature of the exception it throws. A step that
// returns normally is a failure, and an exception of another type is not caught here and fails the
// calling test.
void ExpectFailure(const Failure& failure, const std::function<void()>& step) {
  try {
    step();
    ADD_FAILURE() << failure.name << ": no exception";
  } catch (const VuDerevSyncException& exception) {
    EXPECT_EQ(exception.GetNumber(), failure.number) << failure.name;
    EXPECT_STREQ(exception.GetSubject().GetText(), failure.subject) << failure.name;
    EXPECT_EQ(exception.GetSignature(), failure.signature) << failure.name;
  }
}

TEST_F(ColorSyncTest, ProfilesThatCannotServeThrowTheirNumbers) {
  // Ghostscript's CMYK profile has no "gamt": not a valid output profile.
  const Failure failures[] = {
      {"default_cmyk.icc", 1, "default_cmyk.icc", 0},
      {"missing.icc", 1, "missing.icc", 0},
      {"notes.txt", 1, "notes.txt", 0},
      {"", 1, "", 0},
      {"Gray.icc", 4, "Gray.icc", 0x47524159u},  // "GRAY"
  };
  for (const Failure& failure : failures) {
    // A new separator for each case, so that no state from an earlier failure can influence the
    // next one.
    KaSepColorSync2 separator;
    ExpectFailure(failure, [&] { separator.IKaSepColorSync2(failure.name, 0, 0); });
    // The path is kept even though the initialisation threw.
    EXPECT_STREQ(separator.GetPath().GetText(), failure.name);
    // For the grey profile the type is also stored before the throw, so a caller can still ask
    // what the profile was.
    if (failure.number == 4) {
      EXPECT_EQ(separator.GetOutputType(), 0x47524159u);
    }
  }
  EXPECT_EQ(KaSepColorSync2::IsProfile("default_cmyk.icc"), 0);
  EXPECT_EQ(KaSepColorSync2::IsProfile("missing.icc"), 0);
  EXPECT_EQ(KaSepColorSync2::IsProfile("notes.txt"), 0);
  EXPECT_EQ(KaSepColorSync2::IsProfile(nullptr), 0);
  // A profile outside the colour directory is not found, whatever its path.
  const std::string outside = (dir_ / "FOGRA39L_gamt.icc").string();
  // The copy is a profile that is accepted inside the colour directory, so its location alone can
  // be the reason for the refusal.
  fs::copy_file(kFixtureProfiles + "/FOGRA39L_gamt.icc", outside);
  EXPECT_EQ(KaSepColorSync2::IsProfile(outside.c_str()), 0);
}

TEST_F(ColorSyncTest, WithoutColourMatchingInitialisationThrowsSix) {
  int boxes = 0;
  // Counts the boxes and answers 1 for each. It must be in place before Rebind, because that is
  // where the missing module is reported.
  platform::test::SetMessageBoxHook([&](const char*, const char*, uint32_t) { return ++boxes, 1; });
  Rebind(false);
  // The hook holds a reference to a local variable, so it is removed before a fatal check can
  // leave the test.
  platform::test::SetMessageBoxHook(nullptr);
  EXPECT_EQ(boxes, 1) << "the missing module is reported";
  ASSERT_FALSE(KuIccAvailable());
  EXPECT_EQ(KaSepColorSync2::IsMatchingAvailable(), 0);
  EXPECT_EQ(KaSepColorSync2::IsProfile("FOGRA39L_gamt.icc"), 0);
  KaSepColorSync2 separator;
  // The subject is empty although a profile name is passed, unlike the failures that concern a
  // particular profile.
  ExpectFailure({"no module", 6, "", 0}, [&] { separator.IKaSepColorSync2("FOGRA39L_gamt.icc", 0, 0); });
}

// A profile whose tag table names its tables right but whose Lab-to-device
// table is of an unknown type: initialisation passes, the transform fails.
TEST_F(ColorSyncTest, ATransformThatCannotBeBuiltThrowsFiveWithTheStatus) {
  std::ifstream in(kFixtureProfiles + "/FOGRA39L_gamt.icc", std::ios::binary);
  // The stream buffer iterators copy the bytes as they are, without skipping whitespace.
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Reads a big-endian number, as ICC files store them. Each char becomes unsigned before it is
  // widened; a negative one would otherwise fill the upper bits with ones.
  auto be32 = [&](size_t at) {
    return uint32_t{static_cast<uint8_t>(bytes[at])} << 24 | uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16 |
           uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8 | static_cast<uint8_t>(bytes[at + 3]);
  };
  // The tag count is at byte 128, followed by entries of 12 bytes with signature, offset and size,
  // so entry 2 starts at 156.
  for (uint32_t i = 0, count = be32(128); i < count; ++i) {
    const size_t entry = 132 + 12 * i;
    // Three letters match the Lab-to-device table of each intent. The offset in the entry leads to
    // the table's own type signature, which is overwritten with the same number of bytes, so no
    // offset moves. Tags that share one table just overwrite it again.
    if (bytes.compare(entry, 3, "B2A") == 0) bytes.replace(be32(entry + 4), 4, "junk");
  }
  std::ofstream(colorDir_ / "broken.icc", std::ios::binary) << bytes;

  KaSepColorSync2 separator;
  // Must not throw: the damaged tables are not met until a transform is built from them.
  separator.IKaSepColorSync2("broken.icc", 0, 0);
  const VuDerev color = LabColor(50, 0, 0);
  float values[4];
  try {
    separator.GetSeparation(&color, values);
    ADD_FAILURE() << "no exception";
  } catch (const VuDerevSyncException& exception) {
    EXPECT_EQ(exception.GetNumber(), 5);
    EXPECT_STREQ(exception.GetSubject().GetText(), "broken.icc");
    // The detail carries the status of the failed build; its exact value is left open.
    EXPECT_NE(exception.GetDetail(), 0);
  }
  // A failed build must leave the handle null and not half set.
  EXPECT_EQ(ForwardTransformOf(separator), nullptr);
  // The other direction still works.
  const float cmyk[4] = {0.2f, 0.3f, 0.4f, 0.1f};
  VuDerev back;
  KaClear(&back);
  separator.SetSeparation(&back, cmyk);
  EXPECT_EQ(back.colorSpace, kKaSpaceLab);
}

// lcms2 from the same files: a Lab identity of lut16 tables to the profile,
// every pipeline evaluated exactly, on the numbers the words stand for.
TEST_F(ColorSyncTest, SeparationsAgreeWithLcms2BothWays) {
  const LcmsProfile lab = LcmsLabIdentity();
  for (const OutputProfile& output : kOutputProfiles) {
    SCOPED_TRACE(output.name);
    const LcmsProfile device = OpenLcmsProfile(InColorDirectory(output.name));
    ASSERT_NE(device, nullptr);
    // One intent serves both directions and both libraries, since different intents would select
    // different tables.
    const uint32_t intent = INTENT_RELATIVE_COLORIMETRIC;
    // Inks are 0..100 in lcms2's floating point, RGB 0..1.
    const double full = output.type == kKaSepTypeRGB ? 1.0 : 100.0;
    // In lcms2's format codes a floating-point sample with a byte count of 0 is a double, which is
    // why the arrays below hold doubles.
    const cmsUInt32Number deviceFormat =
        FLOAT_SH(1) | CHANNELS_SH(output.channels) | BYTES_SH(0) |
        COLORSPACE_SH(output.type == kKaSepTypeRGB ? PT_RGB : output.type == kKaSepTypeCMYK ? PT_CMYK : PT_MCH6);
    const LcmsTransform forward = LcmsTransformOf(lab.get(), TYPE_Lab_DBL, device.get(), deviceFormat, intent);
    const LcmsTransform backward = LcmsTransformOf(device.get(), deviceFormat, lab.get(), TYPE_Lab_DBL, intent);
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(backward, nullptr);
    KaSepColorSync2 separator;
    separator.IKaSepColorSync2(output.name, static_cast<int16_t>(intent), static_cast<int16_t>(intent));
    const bool bytes = output.type == kKaSepTypeMCH6;
    for (const auto& lab3 : LabColors()) {
      const VuDerev color = LabColor(lab3[0], lab3[1], lab3[2]);
      float values[6] = {-1, -1, -1, -1, -1, -1};
      separator.GetSeparation(&color, values);
      // lcms2 gets the colour after it has been cut to words, so that the loss from encoding is
      // not counted as a difference. For a = 16.8 the word is 37068, which stands for 16.796875.
      uint16_t in[3];
      Words(lab3[0], lab3[1], lab3[2], in);
      const double numbers[3] = {in[0] / 652.8, in[1] / 256.0 - 128, in[2] / 256.0 - 128};
      double out[6];
      cmsDoTransform(forward.get(), numbers, out, 1);
      for (int k = 0; k < output.channels; ++k) {
        // Floating-point pipelines may run slightly past the device range, which a word or a byte
        // cannot express.
        const double fraction = std::clamp(out[k] / full, 0.0, 1.0);
        // The separator sees the high byte of the word, or the byte.
        const double expected = bytes ? std::lround(fraction * 255) / 255.0
                                      : (std::lround(fraction * 65535) >> 8) / 255.0;
        // One step of 1/255 is allowed because a tiny difference can cross a high-byte boundary:
        // the words 32767 and 32768 give 127 and 128.
        ASSERT_NEAR(values[k], expected, 1.0 / 255 + 1e-6)
            << lab3[0] << " " << lab3[1] << " " << lab3[2] << " channel " << k;
      }

      // Back: the device values as the separator encodes them.
      VuDerev back;
      KaClear(&back);
      separator.SetSeparation(&back, values);
      double device[6];
      for (int k = 0; k < output.channels; ++k) {
        // The two encodings treat fractions differently: bytes round, with 255 as the limit, and
        // words truncate. A value of 0.5 becomes byte 128 but word 32767.
        device[k] = bytes ? std::min(255.0, std::trunc(values[k] * 255.0 + 0.5)) / 255.0 * full
                          : std::trunc(values[k] * 65535.0) / 65535.0 * full;
      }
      double labOut[3];
      cmsDoTransform(backward.get(), device, labOut, 1);
      float got[3];
      KaGetLab(&back, got);
      // Within one Lab word.
      EXPECT_NEAR(got[0], std::clamp(labOut[0], 0.0, 65535 / 652.8), 1 / 652.8 + 1e-4) << lab3[0];
      // Words can express -128 up to 65535 / 256 - 128, about 127.996, so lcms2's unbounded result
      // is clamped to that range before the comparison.
      EXPECT_NEAR(got[1], std::clamp(labOut[1], -128.0, 65535 / 256.0 - 128), 1 / 256.0 + 1e-4) << lab3[1];
      EXPECT_NEAR(got[2], std::clamp(labOut[2], -128.0, 65535 / 256.0 - 128), 1 / 256.0 + 1e-4) << lab3[2];
    }
  }
}

// The profile's own "gamt" table evaluated by lcms2 on the same Lab words.
TEST_F(ColorSyncTest, GamutAnswersAgreeWithTheGamutTable) {
  for (const OutputProfile& output : kOutputProfiles) {
    SCOPED_TRACE(output.name);
    const LcmsProfile device = OpenLcmsProfile(InColorDirectory(output.name));
    // The pipeline belongs to the opened profile, so device has to stay open while it is in use.
    const auto* gamut = static_cast<const cmsPipeline*>(cmsReadTag(device.get(), cmsSigGamutTag));
    ASSERT_NE(gamut, nullptr);
    KaSepColorSync2 separator;
    separator.IKaSepColorSync2(output.name, 0, 0);
    int inside = 0, outside = 0;
    for (const auto& lab3 : LabColors()) {
      const VuDerev color = LabColor(lab3[0], lab3[1], lab3[2]);
      uint16_t in[3], out[cmsMAXCHANNELS] = {};
      Words(lab3[0], lab3[1], lab3[2], in);
      cmsPipelineEval16(in, out, gamut);
      // A start value that is neither 0 nor 1 exposes a call that writes no answer.
      uint8_t answer = 0xEE;
      separator.ColorInGamut(&color, &answer);
      // The senses are opposite: a table output of 0 means inside the gamut, and the separator
      // reports that as 1.
      EXPECT_EQ(answer, out[0] == 0 ? 1 : 0) << lab3[0] << " " << lab3[1] << " " << lab3[2];
      (out[0] == 0 ? inside : outside)++;
    }
    // Both kinds must occur, or the comparison would have tested just one of the two answers.
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
  }
}

TEST_F(ColorSyncTest, AColourSetAsCMYKGivesItsStoredValues) {
  for (const OutputProfile& output : kOutputProfiles) {
    KaSepColorSync2 separator;
    separator.IKaSepColorSync2(output.name, 0, 0);
    VuDerev color;
    KaClear(&color);
    // Two values lie outside 0 to 1 on purpose: they must come back bit for bit, with no clamping.
    const float cmyk[4] = {0.125f, 0.7f, 1.5f, -0.25f};
    KaSetCMYK(&color, cmyk);
    float values[6] = {9, 9, 9, 9, 9, 9};
    separator.GetSeparation(&color, values);
    EXPECT_EQ(std::memcmp(values, cmyk, sizeof cmyk), 0) << output.name;
    // Four values are written whatever the profile's channel count, so the fifth slot stays
    // untouched even with six channels.
    EXPECT_EQ(values[4], 9.0f);
    EXPECT_EQ(ForwardTransformOf(separator), nullptr) << "no transform used";
  }
}

TEST_F(ColorSyncTest, AChangeOfIntentDropsThatDirectionsTransformOnly) {
  KaSepColorSync2 separator;
  separator.IKaSepColorSync2("FOGRA39L_gamt.icc", 1, 1);
  const VuDerev color = LabColor(70, 60, 60);
  float values[4];
  // Using each direction once builds both transforms, which gives the later checks two handles to
  // compare.
  separator.GetSeparation(&color, values);
  VuDerev back;
  KaClear(&back);
  separator.SetSeparation(&back, values);
  KuTransform* const forward = ForwardTransformOf(separator);
  KuTransform* const backward = BackwardTransformOf(separator);
  ASSERT_NE(forward, nullptr);
  ASSERT_NE(backward, nullptr);

  // Setting the intent already in force must keep the handles, since rebuilding would be wasted
  // work.
  separator.SetForwardIntent(1);
  separator.SetBackwardIntent(1);
  EXPECT_EQ(ForwardTransformOf(separator), forward);
  EXPECT_EQ(BackwardTransformOf(separator), backward);

  separator.SetForwardIntent(0);
  EXPECT_EQ(separator.GetForwardIntent(), 0);
  EXPECT_EQ(ForwardTransformOf(separator), nullptr);
  EXPECT_EQ(BackwardTransformOf(separator), backward);
  // Rebuilt at the next use, for the new intent.
  float perceptual[4], expected[4];
  separator.GetSeparation(&color, perceptual);
  // A rebuilt transform may get the old address, so the handle is not compared with the earlier
  // one. The comparison with a new separator set to intent 0 proves that the new intent is in use.
  EXPECT_NE(ForwardTransformOf(separator), nullptr);
  KaSepColorSync2 fresh;
  fresh.IKaSepColorSync2("FOGRA39L_gamt.icc", 0, 1);
  fresh.GetSeparation(&color, expected);
  EXPECT_EQ(std::memcmp(expected, perceptual, sizeof expected), 0);

  separator.SetBackwardIntent(0);
  EXPECT_EQ(BackwardTransformOf(separator), nullptr);
  uint8_t inGamut;
  separator.ColorInGamut(&color, &inGamut);  // the forward transform serves the check
  EXPECT_EQ(BackwardTransformOf(separator), nullptr);
}

// Each copy builds its own Lab identity profile and location and its own
// transforms: nothing is shared, so nothing is released twice (ASan).
TEST_F(ColorSyncTest, CopiesShareNothingInEitherOrderOfDestruction) {
  const VuDerev color = LabColor(40, -20, 30);
  float expected[4];
  {
    // The reference ends with this block, so the copies below are judged against values and not
    // against a living object.
    KaSepColorSync2 reference;
    reference.IKaSepColorSync2("FOGRA39L_gamt.icc", 0, 0);
    reference.GetSeparation(&color, expected);
  }
  for (bool originalFirst : {true, false}) {
    auto original = std::make_unique<KaSepColorSync2>();
    original->IKaSepColorSync2("FOGRA39L_gamt.icc", 0, 0);
    float values[4];
    original->GetSeparation(&color, values);  // the original has a transform
    auto copy = std::make_unique<KaSepColorSync2>(*original);
    auto assigned = std::make_unique<KaSepColorSync2>();
    assigned->IKaSepColorSync2("RGB_printer.icc", 0, 0);
    // Gives the target a transform of its own for another profile, which the assignment has to
    // drop.
    assigned->GetSeparation(&color, values);
    *assigned = *original;
    // Assigning an object to itself must keep its profile and intents; the separations further
    // down would differ or fail otherwise.
    KaSepColorSync2& self = *assigned;
    *assigned = self;
    EXPECT_EQ(assigned->GetOutputType(), kKaSepTypeCMYK);
    // Copies take over the settings but not the handle, although the original has a transform at
    // this point. They build their own when first used.
    EXPECT_EQ(ForwardTransformOf(*copy), nullptr);
    EXPECT_EQ(ForwardTransformOf(*assigned), nullptr);
    // In the first round the copies must work after the original is gone. In the second the
    // original is used after them and outlives them.
    if (originalFirst) original.reset();
    for (KaSepColorSync2* other : {copy.get(), assigned.get()}) {
      float got[4];
      other->GetSeparation(&color, got);
      EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0);
      EXPECT_NE(ForwardTransformOf(*other), nullptr);
    }
    if (original != nullptr) {
      original->GetSeparation(&color, values);
      EXPECT_EQ(std::memcmp(values, expected, sizeof values), 0);
    }
    copy.reset();
    assigned.reset();
  }
  // Copies of an object never initialised hold nothing.
  KaSepColorSync2 empty;
  KaSepColorSync2 emptyCopy(empty);
  emptyCopy = empty;
}

TEST_F(ColorSyncTest, ASecondInitialisationReleasesTheFirst) {
  KaSepColorSync2 separator;
  separator.IKaSepColorSync2("RGB_printer.icc", 0, 0);
  const VuDerev color = LabColor(60, 10, 10);
  float values[6];
  separator.GetSeparation(&color, values);
  // The kept transform was built for three channels. If it survived this call, the next separation
  // would use it for a six-channel profile.
  separator.IKaSepColorSync2("MCH6_printer.icc", 0, 0);
  EXPECT_EQ(separator.GetOutputChannels(), 6);
  EXPECT_EQ(ForwardTransformOf(separator), nullptr);
  separator.GetSeparation(&color, values);
  EXPECT_NE(ForwardTransformOf(separator), nullptr);
  // The separator still holds a working transform when this throws, and its destructor runs
  // afterwards all the same.
  EXPECT_THROW(separator.IKaSepColorSync2("Gray.icc", 0, 0), VuDerevSyncException);
}

TEST_F(ColorSyncTest, NullPointersDoNothing) {
  KaSepColorSync2 separator;
  separator.IKaSepColorSync2("FOGRA39L_gamt.icc", 0, 0);
  const VuDerev color = LabColor(50, 0, 0);
  VuDerev untouched = color;
  float values[4] = {3, 3, 3, 3};
  separator.GetSeparation(nullptr, values);
  separator.GetSeparation(&color, nullptr);
  separator.SetSeparation(nullptr, values);
  separator.SetSeparation(&untouched, nullptr);
  separator.ColorInGamut(&color, nullptr);
  // The values serve as the answer's target here, so a byte written despite the null colour would
  // change the first 3.0 and be noticed below.
  separator.ColorInGamut(nullptr, reinterpret_cast<uint8_t*>(values));
  for (float value : values) EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(std::memcmp(&untouched, &color, sizeof color), 0);
}

TEST_F(ColorSyncTest, DetermineCmsClassifiesSources) {
  EXPECT_EQ(KaSeparator::DetermineCms(nullptr), 1);
  EXPECT_EQ(KaSeparator::DetermineCms(""), 1);
  // Three answers are told apart: 1 for no source at all, 4 for a profile found usable and 0 for
  // what is missing or not accepted, such as the CMYK profile without a gamut table.
  EXPECT_EQ(KaSeparator::DetermineCms("FOGRA39L_gamt.icc"), 4);
  EXPECT_EQ(KaSeparator::DetermineCms("MCH6_printer.icc"), 4);
  EXPECT_EQ(KaSeparator::DetermineCms("default_cmyk.icc"), 0);
  EXPECT_EQ(KaSeparator::DetermineCms("notes.txt"), 0);
  EXPECT_EQ(KaSeparator::DetermineCms("missing.icc"), 0);
  EXPECT_EQ(KaCMYKDetermineCms("Gray.icc"), 4);  // a usable profile, though no separator takes it
}

}  // namespace
