#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "context.h"
#include "options.h"
#include "output.h"
#include "spaces.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"

namespace cli {

namespace {

struct Formula {
  uint16_t code;
  const char* key;    // the name for --formula and in JSON
  const char* label;  // the name in the text output
};

constexpr Formula kFormulas[] = {
    {kKaDeltaELab, "lab", "dE*ab"},
    {kKaDeltaELuv, "luv", "dE*uv"},
    {kKaDeltaECMC, "cmc", "dE-CMC"},
};

// The library treats every code but those of CIELUV and CMC as CIELAB.
const Formula& PreferredFormula() {
  const uint16_t code = KaGetDeltaESpace();
  for (const Formula& formula : kFormulas)
    if (formula.code == code) return formula;
  return kFormulas[0];
}

std::vector<const Formula*> ParseFormulas(const std::string& name) {
  std::vector<const Formula*> formulas;
  for (const Formula& formula : kFormulas)
    if (EqualsIgnoreCase(name, "all") || EqualsIgnoreCase(name, formula.key)) formulas.push_back(&formula);
  if (formulas.empty()) throw UsageError{"unknown formula '" + name + "' (lab, luv, cmc or all)"};
  return formulas;
}

// KaSetDeltaESpace records every change in the library's preferences file, which a look at a
// difference must not rewrite: the formula goes straight into the context for the one
// computation and the library's choice is put back after it.
double Difference(const VuDerev& standard, const VuDerev& sample, const Formula& formula) {
  KaContext* context = KaGetContext();
  const uint16_t chosen = context->deltaESpace;
  context->deltaESpace = formula.code;
  const double difference = KaDeltaE(&standard, &sample);
  context->deltaESpace = chosen;
  return difference;
}

}  // namespace

int DeltaE(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--from", 1}, {"--formula", 1}, {"--illuminant", 1}, {"--json", 0}});
  const Space& from = FindInputSpace(parsed.Has("--from") ? parsed.Values("--from")[0] : "lab");
  const std::vector<const Formula*> formulas =
      parsed.Has("--formula") ? ParseFormulas(parsed.Values("--formula")[0])
                              : std::vector<const Formula*>{&PreferredFormula()};
  const Args& texts = parsed.positionals();
  const size_t count = static_cast<size_t>(from.count);
  if (texts.size() != 2 * count)
    throw UsageError{"expected " + std::to_string(2 * count) + " values (two colours of " + std::to_string(count) +
                     " in " + from.label + "), got " + std::to_string(texts.size())};
  const std::vector<double> standard_values = ParseComponents(from, Args(texts.begin(), texts.begin() + count));
  const std::vector<double> sample_values = ParseComponents(from, Args(texts.begin() + count, texts.end()));
  if (parsed.Has("--illuminant")) SelectIlluminant(parsed.Values("--illuminant")[0]);

  VuDerev standard{}, sample{};
  KaClear(&standard);
  KaClear(&sample);
  from.set(&standard, standard_values.data());
  from.set(&sample, sample_values.data());

  if (parsed.Has("--json")) {
    JsonWriter json;
    json.BeginObject();
    WriteConditions(json);
    json.Key("from").String(from.label);
    WriteComponents(json.Key("standard"), from, standard_values);
    WriteComponents(json.Key("sample"), from, sample_values);
    json.Key("preferred").String(PreferredFormula().key);
    json.Key("deltaE").BeginObject();
    for (const Formula* formula : formulas) json.Key(formula->key).Number(Difference(standard, sample, *formula));
    json.EndObject().EndObject().Print();
    return 0;
  }
  PrintConditions();
  std::printf("standard:   %s %s\n", from.label, FormatComponents(from, standard_values).c_str());
  std::printf("sample:     %s %s\n", from.label, FormatComponents(from, sample_values).c_str());
  for (const Formula* formula : formulas) PrintRow(formula->label, {FormatFixed(Difference(standard, sample, *formula))});
  return 0;
}

}  // namespace cli
