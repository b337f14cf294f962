#include "icc/profile_fixture.h"

namespace {

struct ValidityCase {
  const char* name;
  const char* deviceClass;
  const char* connectionSpace;
  const char* colorSpace;
  std::vector<std::string> tags;
  bool valid;
  const char* signature = "acsp";
};

const std::vector<std::string> kCommon = {"desc", "wtpt", "cprt"};
const std::vector<std::string> kMatrix = {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"};
const std::vector<std::string> kPrinterLab = {"A2B0", "B2A0", "gamt", "A2B1", "B2A1", "A2B2", "B2A2"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> Without(std::vector<std::string> tags, const std::string& tag) {
  std::erase(tags, tag);
  return tags;
}

class ProfileValidityTest : public ProfileTest, public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(ProfileValidityTest, AnswersAsTheClassRequires) {
  const ValidityCase& c = GetParam();
  ProfileBytes profile;
  profile.deviceClass = c.deviceClass;
  profile.connectionSpace = c.connectionSpace;
  profile.colorSpace = c.colorSpace;
  profile.fileSignature = c.signature;
  uint8_t seed = 0;
  for (const std::string& tag : c.tags) profile.elements.push_back({tag, Pattern(12, ++seed)});
  KuProfileRecord* record = OpenOk(Write("profile.icc", profile.Build()), kKuAccessRead);
  ASSERT_NE(record, nullptr);
  uint8_t valid = 7;
  ASSERT_EQ(KuProfileIsValid(record, &valid), kKuOk);
  EXPECT_EQ(valid, c.valid ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ProfileValidityTest,
    ::testing::Values(
        ValidityCase{"MonitorMatrix", "mntr", "XYZ ", "RGB ", Join(kCommon, kMatrix), true},
        ValidityCase{"MonitorMatrixWithoutCopyright", "mntr", "XYZ ", "RGB ", Join({"desc", "wtpt"}, kMatrix), false},
        ValidityCase{"MonitorMatrixWithoutBlueCurve", "mntr", "XYZ ", "RGB ", Without(Join(kCommon, kMatrix), "bTRC"), false},
        ValidityCase{"MonitorNotAcsp", "mntr", "XYZ ", "RGB ", Join(kCommon, kMatrix), false, "ascp"},
        ValidityCase{"ScannerGray", "scnr", "XYZ ", "GRAY", Join(kCommon, {"kTRC"}), true},
        ValidityCase{"PrinterGrayWithMatrixOnly", "prtr", "XYZ ", "GRAY", Join(kCommon, kMatrix), false},
        ValidityCase{"ScannerLab", "scnr", "Lab ", "RGB ", Join(kCommon, {"A2B0"}), true},
        ValidityCase{"MonitorLabWithoutB2A0", "mntr", "Lab ", "RGB ", Join(kCommon, {"A2B0"}), false},
        ValidityCase{"MonitorLab", "mntr", "Lab ", "RGB ", Join(kCommon, {"A2B0", "B2A0"}), true},
        ValidityCase{"PrinterLab", "prtr", "Lab ", "CMYK", Join(kCommon, kPrinterLab), true},
        ValidityCase{"PrinterLabWithoutGamut", "prtr", "Lab ", "CMYK", Without(Join(kCommon, kPrinterLab), "gamt"), false},
        ValidityCase{"PrinterOtherConnectionSpace", "prtr", "RGB ", "CMYK", Join(kCommon, kPrinterLab), false},
        ValidityCase{"Abstract", "abst", "Lab ", "Lab ", kCommon, true},
        ValidityCase{"AbstractWithoutDescription", "abst", "Lab ", "Lab ", {"wtpt", "cprt"}, false},
        ValidityCase{"LinkAnySpace", "link", "CMYK", "RGB ", kCommon, true},
        ValidityCase{"NamedColour", "nmcl", "Lab ", "RGB ", kCommon, true},
        ValidityCase{"ColourSpaceLab", "spac", "Lab ", "RGB ", Join(kCommon, {"A2B0", "B2A0"}), true},
        ValidityCase{"ColourSpaceXYZWithoutA2B0", "spac", "XYZ ", "RGB ", Join(kCommon, {"B2A0"}), false},
        ValidityCase{"ColourSpaceMRGBWithoutTags", "spac", "mRGB", "RGB ", {}, true},
        ValidityCase{"ColourSpaceOtherConnectionSpace", "spac", "RGB ", "RGB ", Join(kCommon, {"A2B0", "B2A0"}), false},
        ValidityCase{"UnknownClass", "abcd", "Lab ", "RGB ", Join(kCommon, kPrinterLab), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
