// Transforms between two profile records. Every transform gives, word for
// word, what its whole pipeline gives for each colour (no precalculated grid,
// whose interpolation moves some results by thousands of units): the library
// asks for best quality.
#include "cmm/kucmm.h"

namespace kucmm {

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
  const cmsContext context = TransformContext();
  if (context == nullptr) return nullptr;
  transform->colors_.reset(cmsCreateTransformTHR(context, transform->source_.get(), transform->input_->format,
                                                 transform->destination_.get(), transform->output_->format, intent,
                                                 0));
  if (transform->colors_ == nullptr) return nullptr;
  return transform;
}

bool ColorTransform::Translate(const COLOR* input, uint32_t count, COLORTYPE inputType, COLOR* output,
                               COLORTYPE outputType) {
  if (inputType != input_->type || outputType != output_->type) return false;
  PackColors(*input_, input, count, in_);
  out_.resize(size_t{count} * output_->channels * output_->channelBytes);
  cmsDoTransform(colors_.get(), in_.data(), out_.data(), count);
  UnpackColors(*output_, out_.data(), count, output);
  return true;
}

bool ColorTransform::Check(const COLOR* input, uint32_t count, COLORTYPE inputType, uint8_t* results) {
  if (inputType != input_->type) return false;
  if (gamut_ == nullptr) gamut_ = GamutCheck::Create(source_.get(), *input_, destination_.get(), intent_);
  if (gamut_ == nullptr) return false;
  PackColors(*input_, input, count, in_);
  gamut_->Check(in_.data(), count, results);
  return true;
}

}  // namespace kucmm
