// The module's transforms evaluate the whole pipeline for every colour, as
// lcms2 does when told not to optimise, and give exactly its results; but
// they do so through a form of the pipeline compiled once per transform:
//  - a run of stages at the start that work on each channel alone (curves,
//    diagonal matrices, tables that keep the channels apart) becomes one
//    table per input channel, indexed by the input word;
//  - such a run at the end, from a stage that reads its input as a word on,
//    becomes one table of result words per output channel;
//  - the stages between run one after another: matrices and curves here,
//    16-bit tables through lcms2's own interpolators, anything else through
//    lcms2 itself.
// Each step repeats lcms2's own arithmetic, conversions included.
#include <lcms2_plugin.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "cmm/kucmm.h"

namespace kucmm {
namespace {

constexpr uint32_t kWords = 65536;
constexpr uint32_t kMaxChannels = cmsMAXCHANNELS;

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

class Step {
 public:
  virtual ~Step() = default;
  virtual void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const = 0;
  // True when each output channel depends on the same input channel alone.
  virtual bool Separable() const = 0;
  // True when the step reads its input only as words.
  virtual bool ReadsWords() const = 0;
  uint32_t inputs = 0;
  uint32_t outputs = 0;
};

// lcms2 evaluates a tabulated curve on the word of its input, by linear
// interpolation in fixed point between the table's entries; other curves
// (parametric or in segments) it evaluates in floating point.
class CurvesStep : public Step {
 public:
  explicit CurvesStep(const _cmsStageToneCurvesData& data) : curves_(data.TheCurves, data.TheCurves + data.nCurves) {
    inputs = outputs = data.nCurves;
    tabulated_ = true;
    for (const cmsToneCurve* curve : curves_) {
      tables_.push_back(Table{cmsGetToneCurveEstimatedTable(curve), cmsGetToneCurveEstimatedTableEntries(curve) - 1});
      tabulated_ = tabulated_ && IsTabulated(curve, tables_.back());
    }
  }
  void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const override {
    if (!tabulated_) {
      for (uint32_t i = 0; i < outputs; ++i) out[i] = cmsEvalToneCurveFloat(curves_[i], in[i]);
      return;
    }
    for (uint32_t i = 0; i < outputs; ++i) {
      out[i] = WordToValue(Interpolate(tables_[i], SaturateWord(in[i] * 65535.0)));
    }
  }
  bool Separable() const override { return true; }
  bool ReadsWords() const override { return tabulated_; }

 private:
  struct Table {
    const cmsUInt16Number* entries;
    uint32_t last;
  };

  static uint16_t Interpolate(const Table& table, uint16_t word) {
    if (word == 0xFFFF || table.last == 0) return table.entries[table.last];
    int32_t at = static_cast<int32_t>(table.last * word);
    at += (at + 0x7FFF) / 0xFFFF;  // onto 16.16 fixed point
    const int32_t low = table.entries[at >> 16];
    const int32_t high = table.entries[(at >> 16) + 1];
    const uint32_t rest = static_cast<uint32_t>(at & 0xFFFF);
    const uint32_t step = static_cast<uint32_t>(high - low) * rest + 0x8000;
    return static_cast<uint16_t>((step >> 16) + static_cast<uint32_t>(low));
  }

  // Only a table of two or more entries is evaluated on words: lcms2 does
  // not tell it from a curve of one sampled segment, which it evaluates
  // between the samples and so misses the table somewhere between words.
  static bool IsTabulated(const cmsToneCurve* curve, const Table& table) {
    if (cmsGetToneCurveParametricType(curve) != 0 || cmsIsToneCurveMultisegment(curve)) return false;
    if (table.entries == nullptr || table.last == 0) return false;
    for (uint32_t word = 0; word < kWords - 1; word += 1021) {
      const auto between = static_cast<cmsFloat32Number>((word + 0.25) / 65535.0);
      const uint16_t expected = Interpolate(table, static_cast<uint16_t>(word));
      if (cmsEvalToneCurveFloat(curve, between) != WordToValue(expected)) return false;
      if (cmsEvalToneCurve16(curve, static_cast<cmsUInt16Number>(word)) != expected) return false;
    }
    return true;
  }

  std::vector<const cmsToneCurve*> curves_;
  std::vector<Table> tables_;
  bool tabulated_;
};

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
  void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const override {
    const cmsFloat64Number* m = matrix_.data();
    if (inputs == 3 && outputs == 3 && offset_.empty()) {
      for (uint32_t row = 0; row < 3; ++row, m += 3) {
        out[row] = static_cast<cmsFloat32Number>(0.0 + in[0] * m[0] + in[1] * m[1] + in[2] * m[2]);
      }
      return;
    }
    for (uint32_t row = 0; row < outputs; ++row, m += inputs) {
      cmsFloat64Number sum = 0;
      for (uint32_t column = 0; column < inputs; ++column) sum += in[column] * m[column];
      if (!offset_.empty()) sum += offset_[row];
      out[row] = static_cast<cmsFloat32Number>(sum);
    }
  }
  bool Separable() const override { return diagonal_; }
  bool ReadsWords() const override { return false; }

 private:
  std::vector<cmsFloat64Number> matrix_;
  std::vector<cmsFloat64Number> offset_;
  bool diagonal_;
};

// A 16-bit table, read on the words of its input by lcms2's interpolator.
class TableStep : public Step {
 public:
  TableStep(cmsStage* stage, const _cmsStageCLutData& data) : params_(data.Params) {
    inputs = cmsStageInputChannels(stage);
    outputs = cmsStageOutputChannels(stage);
    separable_ = inputs == outputs && HoldsChannelsApart(stage);
  }
  void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const override {
    cmsUInt16Number words[kMaxChannels];
    cmsUInt16Number results[kMaxChannels];
    for (uint32_t i = 0; i < inputs; ++i) words[i] = SaturateWord(in[i] * 65535.0);
    params_->Interpolation.Lerp16(words, results, params_);
    for (uint32_t i = 0; i < outputs; ++i) out[i] = WordToValue(results[i]);
  }
  bool Separable() const override { return separable_; }
  bool ReadsWords() const override { return true; }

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
    // An inserted copy belongs to the pipeline, whatever the answer.
    if (copy == nullptr || !cmsPipelineInsertStage(pipeline_.get(), cmsAT_END, copy)) pipeline_.reset();
  }
  bool valid() const { return pipeline_ != nullptr; }
  void Eval(const cmsFloat32Number* in, cmsFloat32Number* out) const override {
    cmsPipelineEvalFloat(in, out, pipeline_.get());
  }
  bool Separable() const override { return false; }
  bool ReadsWords() const override { return false; }

 private:
  Pipeline pipeline_;
};

std::unique_ptr<Step> StepOf(cmsStage* stage) {
  const void* data = cmsStageData(stage);
  switch (cmsStageType(stage)) {
    case cmsSigCurveSetElemType:
      return std::make_unique<CurvesStep>(*static_cast<const _cmsStageToneCurvesData*>(data));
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

  void Eval(const cmsUInt16Number in[], cmsUInt16Number out[]) const {
    Values a, b;
    if (inputTables_.empty()) {
      for (uint32_t i = 0; i < inputs_; ++i) a[i] = WordToValue(in[i]);
    } else {
      for (uint32_t i = 0; i < inputs_; ++i) a[i] = inputTables_[size_t{i} * kWords + in[i]];
    }
    cmsFloat32Number* value = a.data();
    cmsFloat32Number* next = b.data();
    for (const std::unique_ptr<Step>& step : middle_) {
      step->Eval(value, next);
      std::swap(value, next);
    }
    if (outputTables_.empty()) {
      for (uint32_t i = 0; i < outputs_; ++i) out[i] = SaturateWord(value[i] * 65535.0);
    } else {
      for (uint32_t i = 0; i < outputs_; ++i)
        out[i] = outputTables_[size_t{i} * kWords + SaturateWord(value[i] * 65535.0)];
    }
  }

  std::unique_ptr<CompiledPipeline> Copy() const { return Compile(pipeline_.get()); }

 private:
  CompiledPipeline() = default;

  static Values Run(const std::vector<std::unique_ptr<Step>>& steps, Values value) {
    Values next{};
    for (const std::unique_ptr<Step>& step : steps) {
      step->Eval(value.data(), next.data());
      value = next;
    }
    return value;
  }

  // Whether tables (one per channel) change nothing: the identity
  // profiles' runs, for one, leave every word as it is.
  template <typename Value, typename Unchanged>
  static bool KeepsEveryWord(const std::vector<Value>& tables, Unchanged unchanged) {
    for (size_t at = 0; at < tables.size(); ++at) {
      if (tables[at] != unchanged(static_cast<uint32_t>(at % kWords))) return false;
    }
    return true;
  }

  // Splits the steps into the input tables, the steps between and the output
  // tables; a separable run holds its channel count, so every word of every
  // channel is evaluated at once.
  void Arrange(std::vector<std::unique_ptr<Step>> steps) {
    size_t first = 0;
    while (first < steps.size() && steps[first]->Separable()) ++first;
    size_t last = steps.size();
    while (last > first && steps[last - 1]->Separable()) --last;
    while (last < steps.size() && !steps[last]->ReadsWords()) ++last;

    // A single step runs as it is: the curves read their own small tables,
    // which stay in cache. A longer run is cheaper as one table.
    if (first == 1) first = 0;
    if (last == steps.size() - 1) last = steps.size();

    std::vector<std::unique_ptr<Step>> prefix;
    for (size_t i = 0; i < first; ++i) prefix.push_back(std::move(steps[i]));
    std::vector<std::unique_ptr<Step>> suffix;
    for (size_t i = last; i < steps.size(); ++i) suffix.push_back(std::move(steps[i]));
    for (size_t i = first; i < last; ++i) middle_.push_back(std::move(steps[i]));

    if (!prefix.empty()) {
      inputTables_.resize(size_t{inputs_} * kWords);
      for (uint32_t word = 0; word < kWords; ++word) {
        Values value;
        value.fill(WordToValue(static_cast<uint16_t>(word)));
        value = Run(prefix, value);
        for (uint32_t i = 0; i < inputs_; ++i) inputTables_[size_t{i} * kWords + word] = value[i];
      }
      if (KeepsEveryWord(inputTables_, [](uint32_t word) { return WordToValue(word); })) inputTables_.clear();
    }
    // The first output step reads its input as a word, so the word is all
    // the rest of the pipeline sees.
    if (!suffix.empty()) {
      outputTables_.resize(size_t{outputs_} * kWords);
      for (uint32_t word = 0; word < kWords; ++word) {
        Values value;
        value.fill(WordToValue(static_cast<uint16_t>(word)));
        value = Run(suffix, value);
        for (uint32_t i = 0; i < outputs_; ++i) {
          outputTables_[size_t{i} * kWords + word] = SaturateWord(value[i] * 65535.0);
        }
      }
      if (KeepsEveryWord(outputTables_, [](uint32_t word) { return word; })) outputTables_.clear();
    }
  }

  Pipeline pipeline_;  // the steps point into its stages
  uint32_t inputs_ = 0;
  uint32_t outputs_ = 0;
  std::vector<cmsFloat32Number> inputTables_;
  std::vector<std::unique_ptr<Step>> middle_;
  std::vector<uint16_t> outputTables_;
};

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

}  // namespace kucmm
