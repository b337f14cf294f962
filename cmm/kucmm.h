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

// The context all of the module's lcms2 work happens in (profiles,
// transforms, gamut checks), with its own silent error handler and alarm
// codes, so that a host's own use of lcms2 never sees the module. Null when
// lcms2 cannot make it.
cmsContext ModuleContext();

// ---- compiled_pipeline.cpp

// The lcms2 plug-in that gives every transform of words in its context an
// exact evaluation of its whole pipeline (lcms2's own results, as without
// optimisation) through a form compiled once per transform.
void* CompiledPipelinePlugin();

class CompiledPipeline;
struct Encoding;
// The form the plug-in compiled during the last transform this thread made
// (owned by that transform); null when it compiled none. Taking it clears it.
const CompiledPipeline* TakeCompiledPipeline();
// Colours of words through a compiled form, straight from one COLOR array
// into another (which may be the same): the 16-bit encodings only.
void TranslateWords(const CompiledPipeline& pipeline, const Encoding& input, const Encoding& output,
                    const COLOR* in, uint32_t count, COLOR* out);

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
  uint32_t type;
  cmsUInt32Number format;
  uint32_t channels;
  uint32_t channelBytes;  // 2: 16-bit words, 1: bytes
};

// Version 2 Lab words (L 100 at 0xFF00) and version 4 ones (at 0xFFFF), each
// the nearest word of the other scale.
inline uint16_t LabV2ToV4(uint16_t word) {
  const uint32_t v4 = (uint32_t{word} * 257 + 128) / 256;
  return static_cast<uint16_t>(v4 > 0xFFFF ? 0xFFFF : v4);
}
inline uint16_t LabV4ToV2(uint16_t word) { return static_cast<uint16_t>((uint32_t{word} * 256 + 128) / 257); }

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
  bool Translate(const COLOR* input, uint32_t count, uint32_t inputType, COLOR* output, uint32_t outputType);
  bool Check(const COLOR* input, uint32_t count, uint32_t inputType, uint8_t* results);
  uint32_t InputType() const { return input_->type; }

 private:
  ColorTransform() = default;
  // Colours of bytes, or of a pipeline that was not compiled: out of line, so
  // that the compiled path carries none of its set-up.
  [[gnu::noinline]] void TranslateByLcms(const COLOR* input, uint32_t count, COLOR* output);
  Profile source_;
  Profile destination_;
  const Encoding* input_ = nullptr;
  const Encoding* output_ = nullptr;
  uint32_t intent_ = 0;
  Transform colors_;
  const CompiledPipeline* compiled_ = nullptr;  // colors_'s own, when it has one
  std::once_flag gamutMade_;
  std::unique_ptr<GamutCheck> gamut_;  // made at the first check
};

// ---- transform_table.cpp

// Transform handles start here; the library takes anything lower as failure.
inline constexpr uintptr_t kFirstHandle = 256;

// The new transform's handle (never reused while the module is loaded); 0
// when the table is full.
uintptr_t AddTransform(std::unique_ptr<ColorTransform> transform);
// A call's use of the transform with a handle (one at a time per thread):
// null for a handle the table does not hold. A transform deleted meanwhile
// lives on until the use ends.
struct Slot;
class TransformUse {
 public:
  explicit TransformUse(uintptr_t handle);
  ~TransformUse();
  TransformUse(const TransformUse&) = delete;
  TransformUse& operator=(const TransformUse&) = delete;
  ColorTransform* get() const { return transform_; }

 private:
  Slot* slot_ = nullptr;
  ColorTransform* transform_ = nullptr;
};
bool RemoveTransform(uintptr_t handle);

}  // namespace kucmm
