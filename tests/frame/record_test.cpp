/*
 * Checks what the colour record setters and getters write, keep and leave alone. The tests start
 * from Cleared(), which fills a record with 0x5A before clearing it, so an untouched byte can be
 * told from a zeroed one. They then store a colour in one form, read it back in another, and in
 * some cases switch the illuminant in between. The selected illuminant is state outside the
 * record, so the order of selecting, storing and reading decides the values expected.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "colorimetry/colorimetry.h"
#include "colorimetry/context_fixture.h"
#include "frame/record.h"
#include "tintex/tintex.h"

namespace {

using Record = ContextTest;

VuDerev Cleared() {
  VuDerev color;
  // A zeroed record would hide which bytes KaClear writes; with this pattern a byte it skips still
  // reads 0x5A.
  std::memset(&color, 0x5A, sizeof color);
  KaClear(&color);
  return color;
}

TEST_F(Record, ClearMakesASpectralBlack) {
  VuDerev color = Cleared();
  // Ones rather than zeros, so that the zeros expected below must have been written by the getter.
  float xyz[3] = {1, 1, 1};
  KaGetD65XYZ(&color, xyz);
  EXPECT_EQ(xyz[0], 0.0f);
  EXPECT_EQ(xyz[2], 0.0f);
  EXPECT_EQ(color.deviceColor, 0x02000000u);
  EXPECT_EQ(color.recordSize, 204);
  EXPECT_EQ(color.name[0], '\0');
  EXPECT_EQ(KaIsSpectrumValid(&color), 0xFF);
  // What the clear leaves alone.
  EXPECT_EQ(static_cast<unsigned char>(color.name[1]), 0x5A);
  EXPECT_EQ(color.spaceValues[0], 0x5A);
  EXPECT_EQ(color.reserved1, 0x5A5A);
  EXPECT_EQ(color.reserved2, 0u);
}

TEST_F(Record, NameKeepsThirtyOneCharacters) {
  VuDerev color = Cleared();
  // Forty characters go in; the field takes 31 and a terminator, which fills the 32 bytes read
  // back.
  KaSetName(&color, "0123456789012345678901234567890123456789");
  char name[32];
  KaGetName(&color, name);
  EXPECT_EQ(std::string(name), "0123456789012345678901234567890");
  KaSetName(&color, "");
  KaGetName(&color, name);
  EXPECT_EQ(name[0], '\0');
  EXPECT_EQ(name[1], '1');  // the rest of the field comes back as it is
}

TEST_F(Record, EqualityComparesTheStoredColourOnly) {
  const float lab[3] = {50, 20, -30};
  VuDerev a = Cleared(), b = Cleared();
  KaSetLab(&a, lab);
  KaSetLab(&b, lab);
  KaSetName(&b, "other");
  EXPECT_EQ(KaEqual(&a, &b), 0xFF);

  VuDerev c = Cleared();
  KaSetXYZ(&c, a.d65XYZ);  // same XYZ, other space
  EXPECT_EQ(KaEqual(&a, &c), 0);

  VuDerev s = Cleared(), t = Cleared();
  float spectrum[32];
  for (int i = 0; i < 32; ++i) spectrum[i] = 0.5f;
  KaSetSpectrum(&s, spectrum);
  spectrum[31] = 0.5001f;
  KaSetSpectrum(&t, spectrum);
  // Without this copy the differing XYZ could decide the result; now only sample 31, 0.5 against
  // 0.5001, separates the two.
  std::memcpy(t.d65XYZ, s.d65XYZ, sizeof s.d65XYZ);  // equal XYZ, one sample differs
  EXPECT_EQ(KaEqual(&s, &t), 0);

  VuDerev x = Cleared(), y = Cleared();
  x.colorSpace = y.colorSpace = kKaSpaceExternal;
  x.d65XYZ[0] = 1;
  EXPECT_EQ(KaEqual(&x, &y), 0xFF);  // external records compare by tag only
}

TEST_F(Record, XYZIsStoredAgainstTheReferenceWhite) {
  VuDerev color = Cleared();
  const float white[3] = {95.02414f, 100.0f, 108.73967f};
  KaSetXYZ(&color, white);
  EXPECT_EQ(color.colorSpace, kKaSpaceXYZ);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(color.d65XYZ[i], white[i]);

  // Switched after storing: the record keeps the D65 figures and the getter rescales them, so an X
  // of 95.02414 reads as 96.422.
  ASSERT_TRUE(KaSelectIlluminant("D50"));
  float xyz[3];
  KaGetXYZ(&color, xyz);
  EXPECT_FLOAT_EQ(xyz[0], 96.422f);
  EXPECT_FLOAT_EQ(xyz[1], 100.0f);
  EXPECT_FLOAT_EQ(xyz[2], 82.521f);
}

TEST_F(Record, IlluminantAndUnweightedSpectraAreNotScaled) {
  for (uint16_t type : {2, 4}) {
    SCOPED_TRACE(type);
    VuDerev color = Cleared();
    color.spectrumType = type;
    float spectrum[32];
    for (int i = 0; i < 32; ++i) spectrum[i] = 0.25f;
    KaSetSpectrum(&color, spectrum);
    float stored[3];
    KaGetD65XYZ(&color, stored);
    ASSERT_TRUE(KaSelectIlluminant("D50"));
    float xyz[3];
    KaGetXYZ(&color, xyz);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(xyz[i], stored[i]);
    // Puts D65 back so the pass for type 4 does not store its spectrum with D50 still selected.
    ASSERT_TRUE(KaSelectIlluminant("D65"));
  }
}

TEST_F(Record, D65SetterTouchesOnlyTheXYZ) {
  VuDerev color = Cleared();
  const float lab[3] = {40, 10, 5};
  KaSetLab(&color, lab);
  const float xyz[3] = {1, 2, 3};
  // These values do not match the Lab above, so deriving either from the other would show.
  KaSetD65XYZ(&color, xyz);
  EXPECT_EQ(color.colorSpace, kKaSpaceLab);
  float back[3];
  KaGetLab(&color, back);
  EXPECT_EQ(std::memcmp(back, lab, sizeof lab), 0);
}

TEST_F(Record, RecalculateFollowsTheIlluminantForSpectraOnly) {
  float spectrum[32];
  for (int i = 0; i < 32; ++i) spectrum[i] = static_cast<float>(i) / 31.0f;
  VuDerev spectral = Cleared(), lab = Cleared();
  KaSetSpectrum(&spectral, spectrum);
  const float values[3] = {50, 0, 0};
  KaSetLab(&lab, values);
  const VuDerev spectralBefore = spectral, labBefore = lab;

  ASSERT_TRUE(KaSelectIlluminant("D50"));
  KaRecalculate(&spectral);
  KaRecalculate(&lab);
  EXPECT_NE(std::memcmp(spectral.d65XYZ, spectralBefore.d65XYZ, sizeof spectral.d65XYZ), 0);
  EXPECT_EQ(std::memcmp(&lab, &labBefore, sizeof lab), 0);
}

}  // namespace
