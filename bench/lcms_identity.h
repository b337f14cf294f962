// lcms2's own version 2 profile of a lut16 identity, the peer of the
// library's identity profiles in the benchmarks.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <vector>

// lcms2's own version 2 profile of a lut16 identity each way, as the library
// builds its identities (lcms2's built-in Lab and XYZ profiles run other
// stages).
inline cmsHPROFILE LcmsIdentity(cmsColorSpaceSignature space) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.0);
  cmsSetDeviceClass(profile, cmsSigColorSpaceClass);
  cmsSetColorSpace(profile, space);
  cmsSetPCS(profile, space);
  cmsUInt16Number corners[8 * 3];
  for (int i = 0; i < 8; ++i) {
    for (int c = 0; c < 3; ++c) corners[i * 3 + c] = (i >> (2 - c) & 1) != 0 ? 65535 : 0;
  }
  cmsPipeline* identity = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(identity, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 3, 3, corners));
  cmsWriteTag(profile, cmsSigAToB0Tag, identity);
  cmsWriteTag(profile, cmsSigBToA0Tag, identity);
  cmsPipelineFree(identity);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return cmsOpenProfileFromMem(bytes.data(), size);
}

