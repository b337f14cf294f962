// The colour-matching module's inner pieces: profile records as lcms2
// profiles, the colour encodings of COLOR arrays, gamut checks, and the
// table of transform handles. Only entry_points.cpp faces the library.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "icc/profile_record.h"
#include "tintex/profile.h"

namespace kucmm {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
struct PipelineFreer {
  void operator()(cmsPipeline* pipeline) const { cmsPipelineFree(pipeline); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;
using Pipeline = std::unique_ptr<cmsPipeline, PipelineFreer>;

// ---- lcms_context.cpp

// Sets lcms2's global error handler to silence, once.
void SetUpLcms();
// The context the module's colour transforms are made in. Null when lcms2
// cannot make it.
cmsContext TransformContext();

// ---- compiled_pipeline.cpp

// The lcms2 plug-in that gives every transform of words in its context an
// exact evaluation of its whole pipeline (lcms2's own results, as without
// optimisation) through a form compiled once per transform.
void* CompiledPipelinePlugin();

// ---- record_bytes.cpp

// The record as the bytes of an ICC file: header (its size field set to the
// total), tag count, tag table, then the elements, each 4-byte aligned.
// Elements that live only in the file are made resident through the record's
// loadElement first. False for a malformed record or an element it cannot get.
bool RecordToIccBytes(KuProfileRecord& record, std::vector<uint8_t>& bytes);

// ---- identity_profiles.cpp

// The profile lcms2 works with for a record: the library's "mRGB" identity is
// built here (it has no tags), any other record is read from its ICC bytes.
// Null when lcms2 cannot read it.
Profile OpenRecordProfile(KuProfileRecord& record);

// ---- color_encoding.cpp

// How one COLORTYPE lies in a COLOR and which lcms2 format reads it.
struct Encoding {
  COLORTYPE type;
  cmsUInt32Number format;
  uint32_t channels;
  uint32_t channelBytes;  // 2: 16-bit words, 1: bytes
};

// The encoding of a profile's data colour space; null for a space that no
// COLORTYPE names.
const Encoding* EncodingOfSpace(uint32_t colorSpace);
// The colours in lcms2's packed layout (Lab words in the version 4 encoding),
// and back; unpacking writes every byte of each COLOR (those past the
// channels zero).
void PackColors(const Encoding& encoding, const COLOR* colors, uint32_t count, std::vector<uint8_t>& packed);
void UnpackColors(const Encoding& encoding, const uint8_t* packed, uint32_t count, COLOR* colors);

// ---- gamut.cpp

// Answers, per colour of the source's encoding, whether it lies outside the
// destination's gamut: through the destination's "gamt" table when it has
// one, otherwise by lcms2's own gamut check.
class GamutCheck {
 public:
  // Null when the destination's gamut cannot be checked.
  static std::unique_ptr<GamutCheck> Create(cmsHPROFILE source, const Encoding& input, cmsHPROFILE destination,
                                            uint32_t intent);
  // One byte per packed colour: 1 outside the gamut, 0 inside.
  void Check(const uint8_t* packed, uint32_t count, uint8_t* results) const;

 private:
  GamutCheck() = default;
  Transform toTable_;  // source → the "gamt" table's input encoding
  Pipeline table_;
  Transform proof_;  // lcms2's check: 0 inside, the alarm code outside
};

// ---- color_transform.cpp

// A transform from a source to a destination profile record.
class ColorTransform {
 public:
  // Null when either record cannot be used, its colour space has no
  // COLORTYPE, or the intent is not one of the four ICC intents.
  static std::unique_ptr<ColorTransform> Create(KuProfileRecord* source, KuProfileRecord* destination,
                                                uint32_t intent);
  // False when the types are not those of the two profiles' colour spaces.
  bool Translate(const COLOR* input, uint32_t count, COLORTYPE inputType, COLOR* output, COLORTYPE outputType);
  bool Check(const COLOR* input, uint32_t count, COLORTYPE inputType, uint8_t* results);
  COLORTYPE InputType() const { return input_->type; }

 private:
  ColorTransform() = default;
  Profile source_;
  Profile destination_;
  const Encoding* input_ = nullptr;
  const Encoding* output_ = nullptr;
  uint32_t intent_ = 0;
  Transform colors_;
  // Packed colours, kept from call to call (the table's lock serialises the calls).
  std::vector<uint8_t> in_;
  std::vector<uint8_t> out_;
  std::unique_ptr<GamutCheck> gamut_;  // made at the first check
};

// ---- transform_table.cpp

// Transform handles start here; the library takes anything lower as failure.
inline constexpr uintptr_t kFirstHandle = 256;

// The new transform's handle (never reused while the module is loaded).
uintptr_t AddTransform(std::unique_ptr<ColorTransform> transform);
// The table's lock, and the transform with a handle (null for a handle the
// table does not hold), to be looked up and used only under that lock.
std::unique_lock<std::mutex> LockTransforms();
ColorTransform* FindTransform(uintptr_t handle);

// Runs work on the transform with a handle, under the table's lock; false for
// a handle the table does not hold.
template <typename Work>
bool WithTransform(uintptr_t handle, Work&& work) {
  const std::unique_lock<std::mutex> lock = LockTransforms();
  ColorTransform* transform = FindTransform(handle);
  return transform != nullptr && work(*transform);
}
bool RemoveTransform(uintptr_t handle);

}  // namespace kucmm
