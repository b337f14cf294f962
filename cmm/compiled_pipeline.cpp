// The module's transforms evaluate the whole pipeline for every colour, as
// lcms2 does when told not to optimise, and give exactly its results; but
// they do so through a form of the pipeline compiled once per transform:
//  - a run of stages at the start that work on each channel alone (curves,
//    diagonal matrices, tables that keep the channels apart) becomes one
//    table per input channel, indexed by the input word and filled as the
//    words come;
//  - such a run at the end, from a stage that reads its input as a word on,
//    becomes one table of result words per output channel, filled likewise;
//  - the stages between run one after another: matrices and curves here,
//    16-bit tables through lcms2's own interpolators, anything else through
//    lcms2 itself; steps that read and write words (tables and tabulated
//    curves) pass the words along without conversions.
// Each step repeats lcms2's own arithmetic, conversions included.
#include <lcms2_plugin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "cmm/kucmm.h"
#include "cmm/lanes.h"

namespace kucmm {
namespace {

constexpr uint32_t kWords = 65536;
constexpr uint32_t kMaxChannels = cmsMAXCHANNELS;
static_assert(kMaxChannels == lanes::kMaxChannels);

using lanes::Kernels;
using LaneWords = lanes::Words;
using LaneValues = lanes::Values;

using Values = std::array<cmsFloat32Number, kMaxChannels>;

// lcms2's float-to-word conversion, with its fast floor: adding 1.5 · 2^36
// leaves the value rounded to 16.16 fixed point in the low 32 bits.
uint16_t SaturateWord(double d) {
  d += 0.5;
  if (d <= 0) return 0;
  if (d >= 65535.0) return 0xFFFF;
  const double shifted = (d - 32767.0) + 68719476736.0 * 1.5;
  uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  return static_cast<uint16_t>((static_cast<int32_t>(static_cast<uint32_t>(bits)) >> 16) + 32767);
}

// A word as lcms2's stages take it. lcms2 divides, in float or in double
// then rounded to float; for each of the 65,536 words both give the float
// of this product, and the product is several times quicker.
cmsFloat32Number WordToValue(uint32_t word) { return static_cast<cmsFloat32Number>(word * (1.0 / 65535.0)); }

class WordStep;

class Step {
 public:
  virtual ~Step() = default;
  virtual void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const = 0;
  // Eval on a block of colours, one lane each.
  virtual void EvalLanes(const Kernels&, int lanes, const LaneValues* in, LaneValues* out) const {
    for (int lane = 0; lane < lanes; ++lane) {
      cmsFloat32Number values[kMaxChannels];
      cmsFloat32Number results[kMaxChannels];
      for (uint32_t i = 0; i < inputs; ++i) values[i] = in[i][lane];
      Eval(values, results);
      for (uint32_t i = 0; i < outputs; ++i) out[i][lane] = results[i];
    }
  }
  // True when each output channel depends on the same input channel alone.
  virtual bool Separable() const = 0;
  // The step as one that reads and writes words only; null for others.
  const WordStep* Words() const { return words_; }
  uint32_t inputs = 0;
  uint32_t outputs = 0;

 protected:
  // A member, not a virtual call: each colour asks it of every step.
  const WordStep* words_ = nullptr;
};

// A step that lcms2 evaluates on the words of its input and whose results are
// words: a run of such steps passes words along as they are.
class WordStep : public Step {
 public:
  WordStep() { words_ = this; }
  virtual void EvalWords(const cmsUInt16Number* in, cmsUInt16Number* out) const = 0;
  // EvalWords through one colour's vector kernels.
  virtual void EvalWordsOne(const Kernels&, const cmsUInt16Number* in, cmsUInt16Number* out) const {
    EvalWords(in, out);
  }
  virtual void EvalWordLanes(const Kernels&, int lanes, const LaneWords* in, LaneWords* out) const {
    for (int lane = 0; lane < lanes; ++lane) {
      cmsUInt16Number words[kMaxChannels];
      cmsUInt16Number results[kMaxChannels];
      for (uint32_t i = 0; i < inputs; ++i) words[i] = static_cast<cmsUInt16Number>(in[i][lane]);
      EvalWords(words, results);
      for (uint32_t i = 0; i < outputs; ++i) out[i][lane] = results[i];
    }
  }
  void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const final {
    cmsUInt16Number words[kMaxChannels];
    cmsUInt16Number results[kMaxChannels];
    for (uint32_t i = 0; i < inputs; ++i) words[i] = SaturateWord(in[i] * 65535.0);
    EvalWords(words, results);
    for (uint32_t i = 0; i < outputs; ++i) out[i] = WordToValue(results[i]);
  }
};

// C's t / 65535 without a division (checked over every 32-bit t).
int32_t DivideBy65535(int32_t t) {
  const uint32_t magnitude = t < 0 ? 0u - static_cast<uint32_t>(t) : static_cast<uint32_t>(t);
  const auto quotient = static_cast<int32_t>((magnitude + (magnitude >> 16) + 1) >> 16);
  return t < 0 ? -quotient : quotient;
}

// A curve's table of entries, read as lcms2 reads it: by linear
// interpolation in 16.16 fixed point.
struct CurveTable {
  const cmsUInt16Number* entries;
  uint32_t last;

  uint16_t At(uint16_t word) const {
    if (word == 0xFFFF || last == 0) return entries[last];
    int32_t at = static_cast<int32_t>(last * word);
    at += DivideBy65535(at + 0x7FFF);
    const int32_t low = entries[at >> 16];
    const int32_t high = entries[(at >> 16) + 1];
    const uint32_t rest = static_cast<uint32_t>(at & 0xFFFF);
    const uint32_t step = static_cast<uint32_t>(high - low) * rest + 0x8000;
    return static_cast<uint16_t>((step >> 16) + static_cast<uint32_t>(low));
  }
};

// The table of a curve that lcms2 evaluates on words; none for a parametric
// curve or one in segments, which it evaluates in floating point. lcms2 does
// not tell a table from a curve of one sampled segment, evaluated between its
// samples; such a curve misses its table somewhere between two words.
std::optional<CurveTable> TableOf(const cmsToneCurve* curve) {
  if (cmsGetToneCurveParametricType(curve) != 0 || cmsIsToneCurveMultisegment(curve)) return std::nullopt;
  const CurveTable table{cmsGetToneCurveEstimatedTable(curve), cmsGetToneCurveEstimatedTableEntries(curve) - 1};
  if (table.entries == nullptr || table.last == 0) return std::nullopt;
  for (uint32_t word = 0; word < kWords - 1; word += 1021) {
    const auto between = static_cast<cmsFloat32Number>((word + 0.25) / 65535.0);
    const uint16_t expected = table.At(static_cast<uint16_t>(word));
    if (cmsEvalToneCurveFloat(curve, between) != WordToValue(expected)) return std::nullopt;
    if (cmsEvalToneCurve16(curve, static_cast<cmsUInt16Number>(word)) != expected) return std::nullopt;
  }
  return table;
}

class TabulatedCurvesStep : public WordStep {
 public:
  explicit TabulatedCurvesStep(std::vector<CurveTable> tables) : tables_(std::move(tables)) {
    inputs = outputs = static_cast<uint32_t>(tables_.size());
    for (const CurveTable& table : tables_) curves_.push_back({table.entries, table.last});
  }
  void EvalWords(const cmsUInt16Number* in, cmsUInt16Number* out) const override {
    for (uint32_t i = 0; i < outputs; ++i) out[i] = tables_[i].At(in[i]);
  }
  void EvalWordsOne(const Kernels&, const cmsUInt16Number* in, cmsUInt16Number* out) const override {
    TabulatedCurvesStep::EvalWords(in, out);
  }
  void EvalWordLanes(const Kernels& kernels, int, const LaneWords* in, LaneWords* out) const override {
    kernels.curves(curves_.data(), outputs, in, out);
  }
  bool Separable() const override { return true; }

 private:
  std::vector<CurveTable> tables_;
  std::vector<lanes::Curve> curves_;
};

class CurvesStep : public Step {
 public:
  explicit CurvesStep(const _cmsStageToneCurvesData& data) : curves_(data.TheCurves, data.TheCurves + data.nCurves) {
    inputs = outputs = data.nCurves;
  }
  void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const override {
    for (uint32_t i = 0; i < outputs; ++i) out[i] = cmsEvalToneCurveFloat(curves_[i], in[i]);
  }
  bool Separable() const override { return true; }

 private:
  std::vector<const cmsToneCurve*> curves_;
};

// Tabulated curves when every curve of the set is one.
std::unique_ptr<Step> CurvesStepOf(const _cmsStageToneCurvesData& data) {
  std::vector<CurveTable> tables;
  for (uint32_t i = 0; i < data.nCurves; ++i) {
    const std::optional<CurveTable> table = TableOf(data.TheCurves[i]);
    if (!table) return std::make_unique<CurvesStep>(data);
    tables.push_back(*table);
  }
  return std::make_unique<TabulatedCurvesStep>(std::move(tables));
}

class MatrixStep : public Step {
 public:
  MatrixStep(const _cmsStageMatrixData& data, uint32_t in, uint32_t out)
      : matrix_(data.Double, data.Double + size_t{in} * out) {
    inputs = in;
    outputs = out;
    if (data.Offset != nullptr) offset_.assign(data.Offset, data.Offset + out);
    diagonal_ = in == out;
    for (uint32_t row = 0; row < out && diagonal_; ++row) {
      for (uint32_t column = 0; column < in; ++column) {
        if (row != column && matrix_[size_t{row} * in + column] != 0) diagonal_ = false;
      }
    }
  }
  // A 3 by 3 matrix, the one of every matrix-shaper, in unrolled form.
  void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const override {
    if (inputs == 3 && outputs == 3) return Product<3>(in, out);
    Product<0>(in, out);
  }
  void EvalLanes(const Kernels& kernels, int, const LaneValues* in, LaneValues* out) const override {
    kernels.matrix(matrix_.data(), offset_.empty() ? nullptr : offset_.data(), inputs, outputs, in, out);
  }
  bool Separable() const override { return diagonal_; }

 private:
  // In lcms2's order of operations; Size: the inputs and outputs, or 0 for
  // the step's own.
  template <uint32_t Size>
  void Product(const cmsFloat32Number* in, cmsFloat32Number* out) const {
    const uint32_t columns = Size != 0 ? Size : inputs;
    const uint32_t rows = Size != 0 ? Size : outputs;
    const cmsFloat64Number* m = matrix_.data();
    const cmsFloat64Number* offset = offset_.empty() ? nullptr : offset_.data();
    // Each input widened once (in and out never overlap).
    cmsFloat64Number wide[kMaxChannels];
    for (uint32_t column = 0; column < columns; ++column) wide[column] = in[column];
    for (uint32_t row = 0; row < rows; ++row, m += columns) {
      cmsFloat64Number sum = 0;
      for (uint32_t column = 0; column < columns; ++column) sum += wide[column] * m[column];
      if (offset != nullptr) sum += offset[row];
      out[row] = static_cast<cmsFloat32Number>(sum);
    }
  }

  std::vector<cmsFloat64Number> matrix_;
  std::vector<cmsFloat64Number> offset_;
  bool diagonal_;
};

// A 16-bit table, read on the words of its input by lcms2's interpolator.
class TableStep : public WordStep {
 public:
  TableStep(cmsStage* stage, const _cmsStageCLutData& data) : params_(data.Params) {
    inputs = cmsStageInputChannels(stage);
    outputs = cmsStageOutputChannels(stage);
    separable_ = inputs == outputs && HoldsChannelsApart(stage);
    // lcms2 reads 3 inputs by trilinear or tetrahedral interpolation, and 4
    // by tetrahedral interpolation on two planes; the kernels do the same.
    // The table is lcms2's, allocated in the module's context with spare
    // words after it.
    if ((inputs == 3 || inputs == 4) && data.nEntries > 0) {
      view_ = {static_cast<const uint16_t*>(params_->Table), inputs, outputs, {}, {}};
      for (uint32_t i = 0; i < inputs; ++i) {
        view_.domain[i] = static_cast<int32_t>(params_->Domain[i]);
        view_.opta[i] = static_cast<int32_t>(params_->opta[i]);
      }
      trilinear_ = inputs == 3 && (params_->dwFlags & CMS_LERP_FLAGS_TRILINEAR) != 0;
    }
  }
  void EvalWords(const cmsUInt16Number* in, cmsUInt16Number* out) const override {
    params_->Interpolation.Lerp16(in, out, params_);
  }
  void EvalWordsOne(const Kernels& kernels, const cmsUInt16Number* in, cmsUInt16Number* out) const override {
    if (view_.words == nullptr) return EvalWords(in, out);
    if (inputs == 4) return kernels.tetrahedral4One(view_, in, out);
    if (trilinear_) return kernels.trilinearOne(view_, in, out);
    kernels.tetrahedralOne(view_, in, out);
  }
  void EvalWordLanes(const Kernels& kernels, int lanes, const LaneWords* in, LaneWords* out) const override {
    if (view_.words == nullptr) return WordStep::EvalWordLanes(kernels, lanes, in, out);
    if (inputs == 4) return kernels.tetrahedral4(view_, in, out);
    if (trilinear_) return kernels.trilinear(view_, in, out);
    kernels.tetrahedral(view_, in, out);
  }
  bool Separable() const override { return separable_; }

 private:
  // Whether every node's channel c is the same for all nodes sharing its
  // coordinate c; interpolation then keeps the channels apart too.
  bool HoldsChannelsApart(cmsStage* stage) {
    struct Seen {
      const cmsInterpParams* params;
      std::vector<std::vector<int32_t>> values;  // per channel and node coordinate; -1 unseen
      bool apart = true;
    } seen{params_, {}};
    for (uint32_t c = 0; c < inputs; ++c) seen.values.emplace_back(params_->nSamples[c], -1);
    const auto inspect = [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
      auto* state = static_cast<Seen*>(cargo);
      for (size_t c = 0; c < state->values.size(); ++c) {
        const uint32_t last = state->params->Domain[c];
        const size_t node = (uint32_t{in[c]} * last + 32767) / 65535;
        int32_t& value = state->values[c][node];
        if (value < 0) value = out[c];
        if (value != out[c]) state->apart = false;
      }
      return TRUE;
    };
    return cmsStageSampleCLut16bit(stage, inspect, &seen, SAMPLER_INSPECT) && seen.apart;
  }

  const cmsInterpParams* params_;
  bool separable_;
  lanes::Table view_{};
  bool trilinear_ = false;
};

// Any other stage, evaluated by lcms2 on a pipeline of that stage alone.
class LcmsStep : public Step {
 public:
  explicit LcmsStep(cmsStage* stage) {
    inputs = cmsStageInputChannels(stage);
    outputs = cmsStageOutputChannels(stage);
    pipeline_.reset(cmsPipelineAlloc(cmsGetStageContextID(stage), inputs, outputs));
    if (pipeline_ == nullptr) return;
    cmsStage* copy = cmsStageDup(stage);
    // The copy is the pipeline's from here on; lcms2's own readers likewise
    // free the whole pipeline when an insertion fails.
    if (copy == nullptr || !cmsPipelineInsertStage(pipeline_.get(), cmsAT_END, copy)) pipeline_.reset();
  }
  bool valid() const { return pipeline_ != nullptr; }
  void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const override {
    cmsPipelineEvalFloat(in, out, pipeline_.get());
  }
  bool Separable() const override { return false; }

 private:
  Pipeline pipeline_;
};

std::unique_ptr<Step> StepOf(cmsStage* stage) {
  const void* data = cmsStageData(stage);
  switch (cmsStageType(stage)) {
    case cmsSigCurveSetElemType:
      return CurvesStepOf(*static_cast<const _cmsStageToneCurvesData*>(data));
    case cmsSigMatrixElemType:
      return std::make_unique<MatrixStep>(*static_cast<const _cmsStageMatrixData*>(data), cmsStageInputChannels(stage),
                                          cmsStageOutputChannels(stage));
    case cmsSigCLutElemType:
      if (!static_cast<const _cmsStageCLutData*>(data)->HasFloatValues) {
        return std::make_unique<TableStep>(stage, *static_cast<const _cmsStageCLutData*>(data));
      }
      break;
    default:
      break;
  }
  auto step = std::make_unique<LcmsStep>(stage);
  return step->valid() ? std::move(step) : nullptr;
}

// One table per channel of what a run of steps that hold the channels apart
// makes of each word, filled as the words come: a transform meets few of the
// 65,536 words of a channel. Threads may fill an entry at once, but always
// with the same value, so relaxed atomics suffice. Every table starts as
// zeroed memory that the system hands out as it is touched.
//  - Tables of words hold 16-bit entries, half the cache of 32-bit ones, and
//    a bit per word, set once the entries of that word are stored.
//  - Tables of floats hold their bits flipped, so that 0, unfilled, stands
//    for one NaN (a run that makes that very NaN is merely evaluated again).
class RunTable {
 public:
  using Make = uint32_t (*)(cmsFloat32Number);

  RunTable(std::vector<std::unique_ptr<Step>> steps, uint32_t channels, Make make, bool words)
      : steps_(std::move(steps)), make_(make), channels_(channels) {
    const size_t entries = size_t{channels} * kWords;
    if (words) {
      // One spare entry: a lane loads two at once.
      words_.reset(std::calloc(entries + 1, sizeof(uint16_t)));
      filled_.reset(std::calloc(kWords / 32, sizeof(uint32_t)));
      if (words_ == nullptr || filled_ == nullptr) throw std::bad_alloc();
    } else {
      bits_.reset(std::calloc(entries, sizeof(uint32_t)));
      if (bits_ == nullptr) throw std::bad_alloc();
    }
  }

  uint32_t At(uint32_t channel, uint16_t word) const {
    return words_ != nullptr ? WordAt(channel, word) : BitsAt(channel, word);
  }
  // At of a table of words, and of one of floats.
  uint16_t WordAt(uint32_t channel, uint16_t word) const {
    const uint32_t filled = Filled(word).load(std::memory_order_acquire);
    return (filled >> (word & 31) & 1) != 0 ? WordEntry(channel, word).load(std::memory_order_relaxed)
                                            : static_cast<uint16_t>(Fill(channel, word));
  }
  uint32_t BitsAt(uint32_t channel, uint16_t word) const {
    const uint32_t entry = BitsEntry(channel, word).load(std::memory_order_relaxed);
    return entry != 0 ? entry ^ kFlip : Fill(channel, word);
  }

  // At of every channel for a block; the kernel's plain loads see an entry
  // either unfilled or with the one value it is ever given.
  void AtLanes(const Kernels& kernels, int lanes, const LaneWords* in, LaneWords* out) const {
    uint32_t missing = words_ != nullptr
                           ? kernels.lookupWords(static_cast<const uint16_t*>(words_.get()),
                                                 static_cast<const uint32_t*>(filled_.get()), channels_, in, out)
                           : kernels.lookup(static_cast<const uint32_t*>(bits_.get()), channels_, kFlip, in, out);
    missing &= lanes < 32 ? (1u << lanes) - 1 : ~0u;
    for (; missing != 0; missing &= missing - 1) {
      const int lane = std::countr_zero(missing);
      for (uint32_t c = 0; c < channels_; ++c) {
        out[c][lane] = static_cast<int32_t>(At(c, static_cast<uint16_t>(in[c][lane])));
      }
    }
  }

 private:
  static constexpr uint32_t kFlip = 0xFFFFFFFF;

  std::atomic_ref<uint16_t> WordEntry(uint32_t channel, uint16_t word) const {
    return std::atomic_ref<uint16_t>(static_cast<uint16_t*>(words_.get())[size_t{channel} * kWords + word]);
  }
  std::atomic_ref<uint32_t> Filled(uint16_t word) const {
    return std::atomic_ref<uint32_t>(static_cast<uint32_t*>(filled_.get())[word >> 5]);
  }
  std::atomic_ref<uint32_t> BitsEntry(uint32_t channel, uint16_t word) const {
    return std::atomic_ref<uint32_t>(static_cast<uint32_t*>(bits_.get())[size_t{channel} * kWords + word]);
  }

  [[gnu::noinline]] uint32_t Fill(uint32_t channel, uint16_t word) const {
    Values value;
    value.fill(WordToValue(word));
    Values next;
    for (const std::unique_ptr<Step>& step : steps_) {
      step->Eval(value.data(), next.data());
      value = next;
    }
    for (uint32_t c = 0; c < channels_; ++c) {
      const uint32_t entry = make_(value[c]);
      if (words_ != nullptr) {
        WordEntry(c, word).store(static_cast<uint16_t>(entry), std::memory_order_relaxed);
      } else {
        BitsEntry(c, word).store(entry ^ kFlip, std::memory_order_relaxed);
      }
    }
    if (words_ != nullptr) Filled(word).fetch_or(1u << (word & 31), std::memory_order_release);
    return make_(value[channel]);
  }

  struct Free {
    void operator()(void* block) const { std::free(block); }
  };
  std::vector<std::unique_ptr<Step>> steps_;
  Make make_;
  uint32_t channels_;
  std::unique_ptr<void, Free> words_;
  std::unique_ptr<void, Free> filled_;
  std::unique_ptr<void, Free> bits_;
};

uint32_t ValueBits(cmsFloat32Number value) { return std::bit_cast<uint32_t>(value); }
uint32_t ValueToWord(cmsFloat32Number value) { return SaturateWord(value * 65535.0); }

}  // namespace

class CompiledPipeline {
 public:
  // Null when a stage has more channels than a colour can hold, or lcms2
  // cannot copy one.
  static std::unique_ptr<CompiledPipeline> Compile(const cmsPipeline* source) {
    std::unique_ptr<CompiledPipeline> compiled(new CompiledPipeline);
    compiled->pipeline_.reset(cmsPipelineDup(source));
    if (compiled->pipeline_ == nullptr) return nullptr;
    compiled->inputs_ = cmsPipelineInputChannels(source);
    compiled->outputs_ = cmsPipelineOutputChannels(source);
    if (compiled->inputs_ > kMaxChannels || compiled->outputs_ > kMaxChannels) return nullptr;
    std::vector<std::unique_ptr<Step>> steps;
    for (cmsStage* stage = cmsPipelineGetPtrToFirstStage(compiled->pipeline_.get()); stage != nullptr;
         stage = cmsStageNext(stage)) {
      if (cmsStageInputChannels(stage) > kMaxChannels || cmsStageOutputChannels(stage) > kMaxChannels) {
        return nullptr;
      }
      std::unique_ptr<Step> step = StepOf(stage);
      if (step == nullptr) return nullptr;
      steps.push_back(std::move(step));
    }
    compiled->Arrange(std::move(steps));
    return compiled;
  }

  // Words go from word step to word step as they are: any word a word step
  // gives, taken back as lcms2 takes it (WordToValue, then SaturateWord), is
  // that word again.
  // one: one colour's vector kernels, or null for lcms2's interpolation.
  // Steps read the input words where they lie, and the last one writes the
  // results in place: a colour's words are never copied between buffers.
  void Eval(const cmsUInt16Number in[], cmsUInt16Number out[], const Kernels* one = nullptr) const {
    cmsUInt16Number wordsA[kMaxChannels], wordsB[kMaxChannels];
    Values valuesA, valuesB;
    const cmsUInt16Number* words = in;  // what the next step reads, when it reads words
    cmsFloat32Number* values = valuesA.data();
    cmsFloat32Number* nextValues = valuesB.data();
    // A buffer that words does not point into.
    const auto room = [&] { return words == wordsA ? wordsB : wordsA; };
    bool inWords = true;
    if (inputWords_ != nullptr) {
      for (uint32_t i = 0; i < inputs_; ++i) wordsA[i] = inputWords_->WordAt(i, in[i]);
      words = wordsA;
    } else if (inputValues_ != nullptr) {
      for (uint32_t i = 0; i < inputs_; ++i) values[i] = std::bit_cast<cmsFloat32Number>(inputValues_->BitsAt(i, in[i]));
      inWords = false;
    }
    for (size_t s = 0; s < middle_.size(); ++s) {
      const Step& step = *middle_[s];
      if (const WordStep* wordStep = step.Words()) {
        if (!inWords) {
          cmsUInt16Number* converted = room();
          for (uint32_t i = 0; i < step.inputs; ++i) converted[i] = SaturateWord(values[i] * 65535.0);
          words = converted;
        }
        cmsUInt16Number* next = s + 1 == middle_.size() && outputWords_ == nullptr ? out : room();
        if (one != nullptr) {
          wordStep->EvalWordsOne(*one, words, next);
        } else {
          wordStep->EvalWords(words, next);
        }
        words = next;
        inWords = true;
      } else {
        if (inWords) {
          for (uint32_t i = 0; i < step.inputs; ++i) values[i] = WordToValue(words[i]);
        }
        step.Eval(values, nextValues);
        std::swap(values, nextValues);
        inWords = false;
      }
    }
    if (!inWords) {
      cmsUInt16Number* converted = outputWords_ == nullptr ? out : room();
      for (uint32_t i = 0; i < outputs_; ++i) converted[i] = SaturateWord(values[i] * 65535.0);
      words = converted;
    }
    if (outputWords_ != nullptr) {
      for (uint32_t i = 0; i < outputs_; ++i) out[i] = outputWords_->WordAt(i, words[i]);
    } else if (words != out) {
      for (uint32_t i = 0; i < outputs_; ++i) out[i] = words[i];
    }
  }

  // Eval on a block of colours, one lane each: words[0] holds the input
  // words; the rest is room to work in. Answers where the results are.
  struct Block {
    LaneWords words[2][kMaxChannels];
    LaneValues values[2][kMaxChannels];
  };
  const LaneWords* EvalLanes(const Kernels& kernels, Block& block) const {
    const int lanes = kernels.lanes;
    LaneWords* words = block.words[0];
    LaneWords* nextWords = block.words[1];
    LaneValues* values = block.values[0];
    LaneValues* nextValues = block.values[1];
    bool inWords = true;
    if (inputValues_ != nullptr) {
      // The entries are the bits of floats.
      inputValues_->AtLanes(kernels, lanes, words, reinterpret_cast<LaneWords*>(values));
      inWords = false;
    } else if (inputWords_ != nullptr) {
      inputWords_->AtLanes(kernels, lanes, words, nextWords);
      std::swap(words, nextWords);
    }
    for (const std::unique_ptr<Step>& step : middle_) {
      if (const WordStep* wordStep = step->Words()) {
        if (!inWords) kernels.toWords(step->inputs, values, words);
        wordStep->EvalWordLanes(kernels, lanes, words, nextWords);
        std::swap(words, nextWords);
        inWords = true;
      } else {
        if (inWords) kernels.toValues(step->inputs, words, values);
        step->EvalLanes(kernels, lanes, values, nextValues);
        std::swap(values, nextValues);
        inWords = false;
      }
    }
    if (!inWords) kernels.toWords(outputs_, values, words);
    if (outputWords_ == nullptr) return words;
    outputWords_->AtLanes(kernels, lanes, words, nextWords);
    return nextWords;
  }

  uint32_t inputs() const { return inputs_; }
  uint32_t outputs() const { return outputs_; }

  std::unique_ptr<CompiledPipeline> Copy() const { return Compile(pipeline_.get()); }

 private:
  CompiledPipeline() = default;

  // Splits the steps into the input tables, the steps between and the output
  // tables; a separable run holds its channel count, so a word of every
  // channel is evaluated at once.
  void Arrange(std::vector<std::unique_ptr<Step>> steps) {
    size_t first = 0;
    while (first < steps.size() && steps[first]->Separable()) ++first;
    size_t last = steps.size();
    while (last > first && steps[last - 1]->Separable()) --last;
    while (last < steps.size() && steps[last]->Words() == nullptr) ++last;

    // A single step runs as it is: the curves read their own small tables,
    // which stay in cache. A longer run is cheaper as one table.
    if (first == 1) first = 0;
    if (last == steps.size() - 1) last = steps.size();

    std::vector<std::unique_ptr<Step>> prefix;
    for (size_t i = 0; i < first; ++i) prefix.push_back(std::move(steps[i]));
    std::vector<std::unique_ptr<Step>> suffix;
    for (size_t i = last; i < steps.size(); ++i) suffix.push_back(std::move(steps[i]));
    for (size_t i = first; i < last; ++i) middle_.push_back(std::move(steps[i]));

    // Before a word step (or none) the tables hold the words it reads.
    if (!prefix.empty() && (middle_.empty() || middle_.front()->Words() != nullptr)) {
      inputWords_ = std::make_unique<RunTable>(std::move(prefix), inputs_, ValueToWord, true);
    } else if (!prefix.empty()) {
      inputValues_ = std::make_unique<RunTable>(std::move(prefix), inputs_, ValueBits, false);
    }
    // The first output step reads its input as a word, so the word is all
    // the rest of the pipeline sees.
    if (!suffix.empty()) outputWords_ = std::make_unique<RunTable>(std::move(suffix), outputs_, ValueToWord, true);
  }

  Pipeline pipeline_;  // the steps point into its stages
  uint32_t inputs_ = 0;
  uint32_t outputs_ = 0;
  // The tables of the input channels, of values or of words (at most one).
  std::unique_ptr<RunTable> inputValues_;
  std::unique_ptr<RunTable> inputWords_;
  std::vector<std::unique_ptr<Step>> middle_;
  std::unique_ptr<RunTable> outputWords_;
};

thread_local const CompiledPipeline* lastCompiled = nullptr;

namespace {

void EvalCompiled(const cmsUInt16Number in[], cmsUInt16Number out[], const void* data) {
  static_cast<const CompiledPipeline*>(data)->Eval(in, out);
}

void FreeCompiled(cmsContext, void* data) { delete static_cast<CompiledPipeline*>(data); }

void* CopyCompiled(cmsContext, const void* data) {
  return static_cast<const CompiledPipeline*>(data)->Copy().release();
}

// Every pipeline of the context is taken as done, so that lcms2 never
// optimises one itself. Colours in words get the compiled form; a pipeline
// that cannot be compiled, or one of floating-point colours (which never
// reach the compiled form), lcms2 evaluates exactly as it stands.
cmsBool CompilePipeline(cmsPipeline** pipeline, cmsUInt32Number, cmsUInt32Number* inputFormat,
                        cmsUInt32Number* outputFormat, cmsUInt32Number*) {
  if (T_FLOAT(*inputFormat) || T_FLOAT(*outputFormat)) return TRUE;
  try {
    std::unique_ptr<CompiledPipeline> compiled = CompiledPipeline::Compile(*pipeline);
    if (compiled != nullptr) {
      lastCompiled = compiled.get();
      _cmsPipelineSetOptimizationParameters(*pipeline, EvalCompiled, compiled.release(), FreeCompiled, CopyCompiled);
    }
  } catch (const std::bad_alloc&) {
  }
  return TRUE;
}

cmsPluginOptimization compiledPipelinePlugin = {
    {cmsPluginMagicNumber, 2060, cmsPluginOptimizationSig, nullptr},
    CompilePipeline,
};

}  // namespace

void* CompiledPipelinePlugin() { return &compiledPipelinePlugin; }

const CompiledPipeline* TakeCompiledPipeline() { return std::exchange(lastCompiled, nullptr); }

namespace {

// A block of colours from in + first (the last of them repeated into lanes
// past count, so every lane holds a real colour), results to out + first.
void TranslateBlock(const CompiledPipeline& pipeline, const Kernels& kernels, bool labIn, bool labOut,
                    const COLOR* in, uint32_t first, uint32_t count, COLOR* out) {
  CompiledPipeline::Block block;
  kernels.fromColors(in + first, count, pipeline.inputs(), labIn, block.words[0]);
  const LaneWords* results = pipeline.EvalLanes(kernels, block);
  if (!labOut) return kernels.toColors(results, pipeline.outputs(), count, out + first);
  for (uint32_t lane = 0; lane < count; ++lane) {
    COLOR& color = out[first + lane];
    color = COLOR{.hifi = {}};
    for (uint32_t c = 0; c < pipeline.outputs(); ++c)
      KuSetColorWord(&color, c, LabV4ToV2(static_cast<uint16_t>(results[c][lane])));
  }
}

// The colours that go in blocks: as many blocks as they fill, then blocks
// filled up with the last colour while at least half a block is left (a
// block costs about as much as its lanes in the plain form). Answers how
// many went.
[[gnu::noinline]] uint32_t TranslateBlocks(const CompiledPipeline& pipeline, const lanes::Path& path, bool labIn,
                                           bool labOut, const COLOR* in, uint32_t count, COLOR* out) {
  uint32_t done = 0;
  if (path.blocks != nullptr) {
    const auto size = static_cast<uint32_t>(path.blocks->lanes);
    for (; count - done >= size; done += size) TranslateBlock(pipeline, *path.blocks, labIn, labOut, in, done, size, out);
  }
  if (path.rest != nullptr) {
    const auto size = static_cast<uint32_t>(path.rest->lanes);
    for (; count - done >= size / 2; done += std::min(size, count - done)) {
      TranslateBlock(pipeline, *path.rest, labIn, labOut, in, done, std::min(size, count - done), out);
    }
  }
  return done;
}

}  // namespace

void TranslateWords(const CompiledPipeline& pipeline, const Encoding& input, const Encoding& output, const COLOR* in,
                    uint32_t count, COLOR* out) {
  const bool labIn = input.type == kKuColorLab;
  const bool labOut = output.type == kKuColorLab;
  const lanes::Path& path = lanes::ChosenPath();
  // The fewest colours that make a block; a host matching colour by colour
  // never reaches one.
  const uint32_t fewest = path.rest != nullptr     ? static_cast<uint32_t>(path.rest->lanes) / 2
                          : path.blocks != nullptr ? static_cast<uint32_t>(path.blocks->lanes)
                                                   : UINT32_MAX;
  const uint32_t done = count >= fewest ? TranslateBlocks(pipeline, path, labIn, labOut, in, count, out) : 0;
  // Every word of a COLOR goes in and comes out: those past the channels are
  // never read going in and are cleared coming out.
  for (uint32_t i = done; i < count; ++i) {
    cmsUInt16Number words[kMaxChannels];
    cmsUInt16Number results[kMaxChannels];
    for (uint32_t c = 0; c < 4; ++c) {
      words[c] = labIn ? LabV2ToV4(KuGetColorWord(&in[i], c)) : KuGetColorWord(&in[i], c);
    }
    pipeline.Eval(words, results, path.one);
    for (uint32_t c = 0; c < 4; ++c) {
      KuSetColorWord(&out[i], c, c >= output.channels ? 0 : labOut ? LabV4ToV2(results[c]) : results[c]);
    }
  }
}

}  // namespace kucmm
