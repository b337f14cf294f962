// Gamut checks. A "gamt" table maps the destination's connection space to
// one channel that is 0 inside the gamut. lut16 tables read Lab in the ICC
// version 2 encoding; lut8 and lutBtoA tables in the version 4 one.
#include <array>

#include "cmm/kucmm.h"

namespace kucmm {
namespace {

constexpr auto kGamutTag = static_cast<cmsTagSignature>(KuSignature("gamt"));

// The packed format the table reads; 0 when its connection space has none.
cmsUInt32Number TableInput(cmsHPROFILE destination) {
  const cmsColorSpaceSignature pcs = cmsGetPCS(destination);
  if (pcs == cmsSigXYZData) return TYPE_XYZ_16;
  if (pcs != cmsSigLabData) return 0;
  uint8_t type[4] = {};
  if (cmsReadRawTag(destination, kGamutTag, type, sizeof type) != sizeof type) return 0;
  const uint32_t signature = uint32_t{type[0]} << 24 | uint32_t{type[1]} << 16 | uint32_t{type[2]} << 8 | type[3];
  return signature == KuSignature("mft2") ? TYPE_LabV2_16 : TYPE_Lab_16;
}

Profile ConnectionSpaceProfile(cmsContext context, cmsUInt32Number format) {
  return Profile(format == TYPE_XYZ_16 ? cmsCreateXYZProfileTHR(context) : cmsCreateLab2ProfileTHR(context, nullptr));
}

// lcms2's gamut check needs three transforms it builds internally: source to
// Lab, and Lab to the destination and back (relative colorimetric). When one
// cannot be built, lcms2 still hands out the checking transform, which then
// crashes on its first colour; so they are tried here first.
bool LcmsCanCheck(cmsContext context, cmsHPROFILE source, const Encoding& input, cmsHPROFILE destination,
                  uint32_t intent) {
  const Profile lab(cmsCreateLab4ProfileTHR(context, nullptr));
  if (lab == nullptr) return false;
  const cmsUInt32Number device = CHANNELS_SH(cmsChannelsOf(cmsGetColorSpace(destination))) | BYTES_SH(2);
  const Transform toLab(
      cmsCreateTransformTHR(context, source, input.format, lab.get(), TYPE_Lab_DBL, intent, cmsFLAGS_NOCACHE));
  const Transform forward(cmsCreateTransformTHR(context, lab.get(), TYPE_Lab_DBL, destination, device,
                                                INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
  const Transform reverse(cmsCreateTransformTHR(context, destination, device, lab.get(), TYPE_Lab_DBL,
                                                INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
  return toLab != nullptr && forward != nullptr && reverse != nullptr;
}

}  // namespace

std::unique_ptr<GamutCheck> GamutCheck::Create(cmsHPROFILE source, const Encoding& input, cmsHPROFILE destination,
                                               uint32_t intent) {
  const cmsContext context = ModuleContext();
  if (context == nullptr) return nullptr;
  std::unique_ptr<GamutCheck> check(new GamutCheck);
  if (cmsIsTag(destination, kGamutTag)) {
    const cmsUInt32Number tableInput = TableInput(destination);
    if (tableInput == 0) return nullptr;
    const auto* table = static_cast<const cmsPipeline*>(cmsReadTag(destination, kGamutTag));
    if (table == nullptr || cmsPipelineInputChannels(table) != 3 || cmsPipelineOutputChannels(table) < 1) {
      return nullptr;
    }
    check->table_.reset(cmsPipelineDup(table));
    const Profile pcs = ConnectionSpaceProfile(context, tableInput);
    if (check->table_ == nullptr || pcs == nullptr) return nullptr;
    check->toTable_.reset(
        cmsCreateTransformTHR(context, source, input.format, pcs.get(), tableInput, intent, cmsFLAGS_NOOPTIMIZE));
    if (check->toTable_ == nullptr) return nullptr;
    return check;
  }
  if (!LcmsCanCheck(context, source, input, destination, intent)) return nullptr;
  const Profile null(cmsCreateNULLProfileTHR(context));
  if (null == nullptr) return nullptr;
  check->proof_.reset(cmsCreateProofingTransformTHR(context, source, input.format, null.get(), TYPE_GRAY_16,
                                                    destination, intent, INTENT_RELATIVE_COLORIMETRIC,
                                                    cmsFLAGS_GAMUTCHECK));
  if (check->proof_ == nullptr) return nullptr;
  return check;
}

void GamutCheck::Check(const uint8_t* packed, uint32_t count, uint8_t* results) const {
  if (table_ != nullptr) {
    std::vector<cmsUInt16Number> pcs(size_t{count} * 3);
    cmsDoTransform(toTable_.get(), packed, pcs.data(), count);
    std::array<cmsUInt16Number, cmsMAXCHANNELS> out{};
    for (uint32_t i = 0; i < count; ++i) {
      cmsPipelineEval16(&pcs[size_t{i} * 3], out.data(), table_.get());
      results[i] = out[0] != 0 ? 1 : 0;
    }
    return;
  }
  // The null profile answers 0 for every colour inside the gamut; outside,
  // the module context's alarm code, which is nonzero.
  std::vector<cmsUInt16Number> marks(count);
  cmsDoTransform(proof_.get(), packed, marks.data(), count);
  for (uint32_t i = 0; i < count; ++i) results[i] = marks[i] != 0 ? 1 : 0;
}

}  // namespace kucmm
