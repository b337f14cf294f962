/*
 * Adds, multiplies and divides spectra sample by sample, working in double and storing float. Each
 * sample is read before its slot is written, so the output may be one of the inputs. The record
 * versions also mark the result as spectral and recompute its XYZ.
 */
#include "colorimetry/colorimetry.h"

namespace {

// A zero divisor gives 1 whatever the numerator, even 0, so no infinity or NaN arises from it.
void Divide(const float* numerator, const float* divisor, float* out) {
  for (int i = 0; i < kKaSpectrumSamples; ++i)
    out[i] = divisor[i] == 0.0f ? 1.0f : static_cast<float>(static_cast<double>(numerator[i]) / divisor[i]);
}

void Multiply(const float* a, const float* b, float* out) {
  for (int i = 0; i < kKaSpectrumSamples; ++i) out[i] = static_cast<float>(static_cast<double>(a[i]) * b[i]);
}

// The out record becomes spectral, with the XYZ of its new spectrum as computed.
void StoreSpectralResult(VuDerev* out) {
  out->colorSpace = kKaSpaceSpectrum;
  // This must come after the new spectrum is in place, since the XYZ is computed from it.
  KaSpectrumToXYZ(out->d65XYZ, out->spectrum);
}

}  // namespace

extern "C" {

void KaSpectrumAdd(const float* a, const float* b, float* out) {
  for (int i = 0; i < kKaSpectrumSamples; ++i) out[i] = static_cast<float>(static_cast<double>(a[i]) + b[i]);
}

void KaSpectrumMultiply(const float* a, const float* b, float* out) { Multiply(a, b, out); }

void KaSpectrumDivide(const float* numerator, const float* divisor, float* out) { Divide(numerator, divisor, out); }

// The zero rule of Divide does not apply here: a divisor of 0 gives infinities, or NaN for zero
// samples.
void KaSpectrumScalarDivide(const float* in, float divisor, float* out) {
  for (int i = 0; i < kKaSpectrumSamples; ++i) out[i] = static_cast<float>(static_cast<double>(in[i]) / divisor);
}

void VuDerevSpectrumMultiply(const VuDerev* a, const VuDerev* b, VuDerev* out) {
  Multiply(a->spectrum, b->spectrum, out->spectrum);
  StoreSpectralResult(out);
}

void VuDerevSpectrumDivide(const VuDerev* numerator, const VuDerev* divisor, VuDerev* out) {
  Divide(numerator->spectrum, divisor->spectrum, out->spectrum);
  StoreSpectralResult(out);
}

}  // extern "C"
