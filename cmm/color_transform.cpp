// Transforms between two profile records. Every transform gives, word for
// word, what its whole pipeline gives for each colour (no precalculated grid,
// whose interpolation moves some results by thousands of units): the library
// asks for best quality.
#include "cmm/kucmm.h"

namespace kucmm {
namespace {

// The lcms2 transform of a pair and, when the plug-in compiled its pipeline,
// the compiled form. lcms2 never asks the plug-in about a 16-bit transform
// from linear RGB (such as the mRGB identity): it keeps the whole pipeline
// for precision, which the compiled form keeps too. So a transform of words
// from RGB is first made for bytes, which lcms2 hands to the plug-in with the
// same pipeline; only the compiled form is used of it.
Transform MakeTransform(cmsHPROFILE source, const Encoding& input, cmsHPROFILE destination, const Encoding& output,
                        uint32_t intent, const CompiledPipeline*& compiled) {
  const cmsContext context = ModuleContext();
  compiled = nullptr;
  if (context == nullptr) return nullptr;
  const bool words = input.channelBytes == 2 && output.channelBytes == 2;
  if (words) {
    const cmsUInt32Number asked =
        T_COLORSPACE(input.format) == PT_RGB ? (input.format & ~BYTES_SH(7)) | BYTES_SH(1) : input.format;
    TakeCompiledPipeline();
    Transform transform(
        cmsCreateTransformTHR(context, source, asked, destination, output.format, intent, cmsFLAGS_NOCACHE));
    compiled = TakeCompiledPipeline();
    if (transform != nullptr && compiled != nullptr) return transform;
    compiled = nullptr;
  }
  return Transform(cmsCreateTransformTHR(context, source, input.format, destination, output.format, intent, 0));
}

}  // namespace

std::unique_ptr<ColorTransform> ColorTransform::Create(KuProfileRecord* source, KuProfileRecord* destination,
                                                       uint32_t intent) {
  if (source == nullptr || destination == nullptr || intent > INTENT_ABSOLUTE_COLORIMETRIC) return nullptr;
  std::unique_ptr<ColorTransform> transform(new ColorTransform);
  transform->input_ = EncodingOfSpace(source->header.phDataColorSpace);
  transform->output_ = EncodingOfSpace(destination->header.phDataColorSpace);
  if (transform->input_ == nullptr || transform->output_ == nullptr) return nullptr;
  transform->source_ = OpenRecordProfile(*source);
  transform->destination_ = OpenRecordProfile(*destination);
  if (transform->source_ == nullptr || transform->destination_ == nullptr) return nullptr;
  transform->intent_ = intent;
  transform->colors_ = MakeTransform(transform->source_.get(), *transform->input_, transform->destination_.get(),
                                     *transform->output_, intent, transform->compiled_);
  if (transform->colors_ == nullptr) return nullptr;
  return transform;
}

bool ColorTransform::Translate(const COLOR* input, uint32_t count, uint32_t inputType, COLOR* output,
                               uint32_t outputType) {
  if (inputType != input_->type || outputType != output_->type) return false;
  if (compiled_ != nullptr) {
    TranslateWords(*compiled_, *input_, *output_, input, count, output);
    return true;
  }
  TranslateByLcms(input, count, output);
  return true;
}

void ColorTransform::TranslateByLcms(const COLOR* input, uint32_t count, COLOR* output) {
  std::vector<uint8_t> in;
  PackColors(*input_, input, count, in);
  std::vector<uint8_t> out(size_t{count} * output_->channels * output_->channelBytes);
  cmsDoTransform(colors_.get(), in.data(), out.data(), count);
  UnpackColors(*output_, out.data(), count, output);
}

bool ColorTransform::Check(const COLOR* input, uint32_t count, uint32_t inputType, uint8_t* results) {
  if (inputType != input_->type) return false;
  std::call_once(gamutMade_,
                 [this] { gamut_ = GamutCheck::Create(source_.get(), *input_, destination_.get(), intent_); });
  if (gamut_ == nullptr) return false;
  std::vector<uint8_t> in;
  PackColors(*input_, input, count, in);
  gamut_->Check(in.data(), count, results);
  return true;
}

}  // namespace kucmm
