// The monitor's own profile transforms across a rebind of the colour-matching
// module: they are made anew, and never run or deleted through the new
// binding, whose handles may name a host's transforms now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host/host_harness.h"
#include "tintex/tintex.h"

namespace {

constexpr char kDefaultProfileKey[] = "Software\\Vantor\\Prismo Application\\2.5\\Prismo\\Default Profile";
constexpr char kProPhoto[] = "/usr/share/color/argyll/ref/ProPhoto.icm";

TEST(HostMonitorRebind, TheMonitorsTransformsAreMadeAnewAndAHostsNewTransformStays) {
  std::ifstream srgb("/usr/share/color/argyll/ref/sRGB.icm", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(srgb), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  host::Run({{"Monitor.icm", bytes}}, [](host::Library& library) {
    const std::string registry = std::getenv("TINTEX_REGISTRY");
    std::ofstream(registry) << "[HKEY_CURRENT_USER\\" << kDefaultProfileKey << "]\n"
                            << kDefaultProfileKey << "=\"" << library.Path("Monitor.icm") << "\"\n";
    const auto getContext = library.Find<KaContext*()>("KaGetContext");
    const auto setSystemMonitor = library.Find<KaBool()>("KaSetSystemMonitor");
    const auto xyzToRgb = library.Find<KaRGBColor*(KaRGBColor*, const float*)>("KaXYZToRGB");
    const auto supportsIcc20 = library.Find<KaBool(KaBool)>("SupportsICC20");
    const auto openProfile = library.Find<uint32_t(HPROFILE*, const PROFILE*, uint32_t)>("KuIccOpenProfile");
    const auto identity = library.Find<uint32_t(HPROFILE*, uint32_t)>("KuIccCreateLUTIdentity");
    const auto create = library.Find<uint32_t(KuTransform**, HPROFILE, HPROFILE, uint32_t)>("KuIccCreateTransform");
    const auto match = library.Find<uint32_t(KuTransform*, uint32_t, COLOR*)>("KuIccMatchColors");
    const auto remove = library.Find<uint32_t(KuTransform*)>("KuIccDeleteTransform");

    ASSERT_EQ(setSystemMonitor(), 1);
    const KaContext* context = getContext();
    ASSERT_NE(context->xyzToRgbTransform, 0u) << "the monitor's profile transforms were not made";
    const float xyz[3] = {41.24f, 21.26f, 1.93f};  // sRGB red
    KaRGBColor before{};
    xyzToRgb(&before, xyz);

    supportsIcc20(0);
    supportsIcc20(1);
    // A host's transform made now takes the module's first handle again.
    HPROFILE prophoto = nullptr, xyzIdentity = nullptr;
    PROFILE location{kKuProfileFile, const_cast<char*>(kProPhoto), sizeof kProPhoto};
    ASSERT_EQ(openProfile(&prophoto, &location, 2), 0u);
    ASSERT_EQ(identity(&xyzIdentity, 0x58595A20), 0u);
    KuTransform* hosts = nullptr;
    ASSERT_EQ(create(&hosts, prophoto, xyzIdentity, 0), 0u);
    COLOR green{};
    KuSetColorWord(&green, 1, 0xFFFF);
    COLOR expected = green;
    ASSERT_EQ(match(hosts, 1, &expected), 0u);

    // The monitor's transforms are made anew: the same colours as before.
    KaRGBColor after{};
    xyzToRgb(&after, xyz);
    EXPECT_NE(context->xyzToRgbTransform, 0u);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.g, before.g);
    EXPECT_EQ(after.b, before.b);
    // The host's transform was neither run for the monitor nor deleted with its transforms.
    COLOR again = green;
    ASSERT_EQ(match(hosts, 1, &again), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(KuGetColorWord(&again, i), KuGetColorWord(&expected, i)) << i;
    EXPECT_EQ(remove(hosts), 0u);
  });
}

}  // namespace
