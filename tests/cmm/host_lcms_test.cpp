// A host that uses lcms2 itself keeps its own error handler and alarm codes:
// the module's profiles, failures and gamut checks happen in a context of its
// own.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <string>

#include "kucmm_module.h"

namespace {

int hostErrors = 0;
void CountHostError(cmsContext, cmsUInt32Number, const char*) { ++hostErrors; }

TEST(KucmmHostLcms, ErrorHandlerAndAlarmCodesStayTheHosts) {
  cmsSetLogErrorHandler(CountHostError);
  std::array<cmsUInt16Number, cmsMAXCHANNELS> hostAlarm{};
  for (size_t i = 0; i < hostAlarm.size(); ++i) hostAlarm[i] = static_cast<cmsUInt16Number>(0x1234 + i);
  cmsSetAlarmCodes(hostAlarm.data());

  // lcms2 fails inside the module: a colorant tag that is no XYZ element.
  auto broken = LoadProfile("/usr/share/color/argyll/ref/sRGB.icm");
  ASSERT_NE(broken, nullptr);
  broken->Remove(KuSignature("rXYZ"));
  broken->Add(KuSignature("rXYZ"), Bytes{'j', 'u', 'n', 'k', 0, 0, 0, 0, 1, 2, 3, 4});
  auto xyz = LutIdentity(KuSignature("XYZ "));
  EXPECT_FALSE(ScopedTransform(*broken, *xyz).valid());

  // Gamut checks by lcms2 (a printer without a "gamt" table), and matching.
  auto printer = LoadProfile("/usr/share/color/icc/ghostscript/default_cmyk.icc");
  ASSERT_NE(printer, nullptr);
  printer->Remove(KuSignature("gamt"));
  auto lab = LutIdentity(KuSignature("Lab "));
  ScopedTransform transform(*lab, *printer, 1);
  ASSERT_TRUE(transform.valid());
  std::vector<COLOR> colors = {LabColor(50, 0, 0), LabColor(60, -120, 100), LabColor(70, 100, -100)};
  std::vector<uint8_t> results(colors.size());
  ASSERT_NE(Module().checkColors(transform.handle, colors.data(), static_cast<uint32_t>(colors.size()), kKuColorLab,
                                 results.data()),
            0);
  EXPECT_EQ(results[0], 0);
  EXPECT_NE(results[1], 0);
  ASSERT_TRUE(Translate(transform.handle, colors, kKuColorLab, kKuColorCMYK));

  EXPECT_EQ(hostErrors, 0) << "the module's lcms2 errors reached the host's handler";
  std::array<cmsUInt16Number, cmsMAXCHANNELS> alarm{};
  cmsGetAlarmCodes(alarm.data());
  EXPECT_EQ(alarm, hostAlarm);
  // The host's handler still hears the host's own failures.
  const char junk[] = "not a profile at all, far too short";
  EXPECT_EQ(cmsOpenProfileFromMem(junk, sizeof junk), nullptr);
  EXPECT_GT(hostErrors, 0);
}

}  // namespace
