/*
 * Implements the delta-e subcommand: each record holds a standard and a sample in one space, and
 * the chosen formulas are applied to the pair. ParseFormulas or PreferredFormula settles the
 * formulas before the input is read, and every output format walks that same list. Difference
 * switches the library's context to one formula for a single computation and then restores it, so
 * the library's own choice stays readable throughout the run.
 */
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "context.h"
#include "options.h"
#include "output.h"
#include "spaces.h"
#include "stream.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"

namespace cli {

namespace {

struct Formula {
  uint16_t code;
  const char* key;    // the name for --formula and in JSON
  const char* label;  // the name in the text output
};

// The order sets the order of columns and lines for "all". CIELAB must stay first, because
// PreferredFormula falls back to the first entry.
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

// "all" matches every entry, a key in any case just one, so the list is empty only for an unknown
// name. The pointers refer to the constant table and stay valid.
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
  // The context is shared state, not a copy: KaDeltaE takes its formula from it rather than from
  // an argument.
  KaContext* context = KaGetContext();
  const uint16_t chosen = context->deltaESpace;
  context->deltaESpace = formula.code;
  const double difference = KaDeltaE(&standard, &sample);
  // PreferredFormula reads this field again for every JSON record. Without the restore, the second
  // record would report the last formula computed for the first as the preferred one.
  context->deltaESpace = chosen;
  return difference;
}


constexpr char kHelp[] =
    "usage: tintex delta-e [--from SPACE] [--formula lab|luv|cmc|all] [--illuminant TAG]\n"
    "                      [--input FILE] [S1 S2 S3 T1 T2 T3 ...]\n"
    "Shows the difference between two colours given in one space (four values each\n"
    "for cmyk, one for colorref). The first colour is the standard (the reference),\n"
    "the second the sample: CMC weighs by the standard, so it is not symmetric.\n"
    "With --input, each line holds a standard and a sample.\n"
    "  --from SPACE       the space of both colours (default lab; see tintex convert)\n"
    "  --formula NAME     lab: CIE 1976 dE*ab, luv: CIE 1976 dE*uv, cmc: CMC 2:1,\n"
    "                     all: the three; default: the one the library's preferences\n"
    "                     chose (the preferences are not changed)\n"
    "  --illuminant TAG   make this illuminant current first (see tintex illuminants)\n"
    "  --input FILE       one pair per line (\"-\": standard input)\n"
    "Formats: text, csv, tsv (a column per formula), json.\n";

int DeltaE(const Args& args) {
  const ParsedArgs parsed =
      ParseArgs(args, {{"--from", 1}, {"--formula", 1}, {"--illuminant", 1}, {"--input", 1}});
  const OutputFormat format =
      ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kCsv, OutputFormat::kTsv, OutputFormat::kJson});
  const Space& from = FindInputSpace(parsed.Value("--from", "lab"));
  // Without --formula the list has one entry, looked up once here, so every record uses the same
  // formula.
  const std::vector<const Formula*> formulas =
      parsed.Has("--formula") ? ParseFormulas(parsed.Values("--formula")[0])
                              : std::vector<const Formula*>{&PreferredFormula()};
  const size_t count = static_cast<size_t>(from.count);
  // Selected before any colour is set, so that standard and sample are both set under the same
  // illuminant.
  if (parsed.Has("--illuminant")) SelectIlluminant(parsed.Values("--illuminant")[0]);
  // A record covers both colours: lab has 3 values each and needs 6, cmyk has 4 and needs 8,
  // colorref has 1 and needs 2.
  RecordSource source(parsed, 2 * count, std::string("two colours of ") + std::to_string(count) + " in " + from.label);

  std::vector<std::string> fields;
  // The short keys serve as column headings; the labels appear only in text output.
  for (const Formula* formula : formulas) fields.push_back(formula->key);
  TableOutput table(format, "CGATS.17", "tintex delta-e", fields);
  Progress progress(format, "pairs");
  bool first = true;
  ForEachRecord(source, progress, [&](const std::vector<std::string_view>& words) {
    // The first half of the words is the standard and the rest the sample. With lab, words 0 to 2
    // go to the standard and 3 to 5 to the sample. Swapping them would change CMC results.
    const std::vector<double> standard_values =
        ParseComponents(from, std::vector<std::string_view>(words.begin(), words.begin() + count));
    const std::vector<double> sample_values =
        ParseComponents(from, std::vector<std::string_view>(words.begin() + count, words.end()));
    VuDerev standard{}, sample{};
    // Both colours are new for each pair and cleared before their values are set, so nothing
    // carries over between records.
    KaClear(&standard);
    KaClear(&sample);
    from.set(&standard, standard_values.data());
    from.set(&sample, sample_values.data());

    // Each pair prints a complete object, so several pairs give a sequence of objects rather than
    // one array.
    if (format == OutputFormat::kJson) {
      JsonWriter json;
      json.BeginObject();
      WriteConditions(json);
      json.Key("from").String(from.label);
      WriteComponents(json.Key("standard"), from, standard_values);
      WriteComponents(json.Key("sample"), from, sample_values);
      // Names the library's choice even when --formula asks for others, so the two can differ.
      json.Key("preferred").String(PreferredFormula().key);
      json.Key("deltaE").BeginObject();
      for (const Formula* formula : formulas) json.Key(formula->key).Number(Difference(standard, sample, *formula));
      json.EndObject().EndObject().Print();
    } else if (format == OutputFormat::kText) {
      // The conditions hold for all pairs and are printed once; a blank line separates the pairs
      // after that.
      if (first)
        PrintConditions();
      else
        std::printf("\n");
      std::printf("standard:   %s %s\n", from.label, FormatComponents(from, standard_values).c_str());
      std::printf("sample:     %s %s\n", from.label, FormatComponents(from, sample_values).c_str());
      for (const Formula* formula : formulas)
        PrintRow(formula->label, {FormatFixed(Difference(standard, sample, *formula))});
    } else {
      TableRow row(format);
      // Same list and order as the headings in fields, so each difference lands under its formula.
      for (const Formula* formula : formulas) row.Number(Difference(standard, sample, *formula));
      table.Add(row);
    }
    first = false;
  });
  // Runs once after the last pair; an exception thrown for a record bypasses it.
  table.Finish();
  return 0;
}

}  // namespace

const Command kDeltaECommand = {"delta-e", "the colour difference between a standard and a sample", kHelp, DeltaE};

}  // namespace cli
