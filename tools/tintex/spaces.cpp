/*
 * Holds the table of colour spaces and the functions that parse, convert and print colours by it.
 * Each row joins names, number format, input ranges and a pair of function pointers; small
 * adapters give the library's float, 16-bit and 32-bit converters one common signature over
 * doubles. On input, a name goes through FindInputSpace, the texts through ParseComponents and the
 * numbers through the row's set; on output, GetComponents calls get and the formatters follow the
 * row's format. A new space therefore needs a row and, if its library type is new, an adapter.
 */
#include "spaces.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "options.h"

namespace cli {

namespace {

// The library function is a template argument, so each use becomes a plain function of its own
// that fits the set pointer in Space. N must equal the count in the row, because it fixes how many
// doubles are read.
template <int N, void (*Set)(VuDerev*, const float*)>
void SetFloats(VuDerev* color, const double* values) {
  float floats[N];
  for (int i = 0; i < N; ++i) floats[i] = static_cast<float>(values[i]);
  Set(color, floats);
}

// The counterpart of SetFloats: the library writes N floats, which widen to double without loss.
// The caller provides room for N doubles.
template <int N, void (*Get)(const VuDerev*, float*)>
void GetFloats(const VuDerev* color, double* values) {
  float floats[N];
  Get(color, floats);
  for (int i = 0; i < N; ++i) values[i] = floats[i];
}

// The casts to 16 bits do not check anything. They rely on ParseComponents, which admits only
// whole numbers from 0 to 255 for the rows that use this adapter.
template <void (*Set)(VuDerev*, const KaRGBColor*)>
void SetRGBTriple(VuDerev* color, const double* values) {
  const KaRGBColor rgb = {static_cast<uint16_t>(values[0]), static_cast<uint16_t>(values[1]),
                          static_cast<uint16_t>(values[2])};
  Set(color, &rgb);
}

template <void (*Get)(const VuDerev*, KaRGBColor*)>
void GetRGBTriple(const VuDerev* color, double* values) {
  KaRGBColor rgb;
  Get(color, &rgb);
  values[0] = rgb.r;
  values[1] = rgb.g;
  values[2] = rgb.b;
}

// Needs values already limited to the int16 range, which the ranges in the atd row ensure for
// parsed input.
void SetATD(VuDerev* color, const double* values) {
  const int16_t atd[3] = {static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]),
                          static_cast<int16_t>(values[2])};
  KaSetATD(color, atd);
}

void GetATD(const VuDerev* color, double* values) {
  int16_t atd[3];
  KaGetATD(color, atd);
  std::copy(atd, atd + 3, values);
}

// A double holds each 32-bit value exactly, so the word survives the trip through the common
// signature; a float would round 4294967295 up to 4294967296.
void SetCOLORREF(VuDerev* color, const double* values) { VuDEREVREFToColor(static_cast<uint32_t>(values[0]), color); }

void GetCOLORREF(const VuDerev* color, double* values) {
  uint32_t ref = 0;
  VuDerevToCOLORREF(color, &ref);
  values[0] = ref;
}

// The library encodes XYZ as Mac XYZ but offers no way back.
void GetMacXYZ(const VuDerev* color, double* values) {
  float xyz[3];
  KaGetXYZ(color, xyz);
  uint16_t mac[3];
  KaXYZToMacXYZ(xyz, mac);
  std::copy(mac, mac + 3, values);
}

constexpr Range kAny;
constexpr Range kFraction{0, 1};
constexpr Range kByte{0, 255};  // the monitor model has 256 levels; the library would clamp the rest
constexpr Range kInt16{INT16_MIN, INT16_MAX};
constexpr Range kWord32{0, UINT32_MAX};
constexpr std::array<Range, 4> kUnbounded{};
// The fourth element keeps the unbounded default. It is not looked at, since the rows that use
// this array have three components.
constexpr std::array<Range, 4> kBytes{kByte, kByte, kByte};

// Used for the limits in error messages, where "%.10g" drops needless zeros: 255 prints as "255",
// not "255.000000".
std::string FormatBound(double bound) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", bound);
  return text;
}

// Integer and hexadecimal values are cast from double, which drops any fraction. The hexadecimal
// form is padded to eight digits, so 255 becomes 0x000000FF.
std::string FormatComponent(const Space& space, double value) {
  char text[32];
  switch (space.format) {
    case Format::kDecimal: return FormatFixed(value);
    case Format::kInteger: std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value)); break;
    case Format::kHex32: std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value)); break;
  }
  return text;
}

}  // namespace

const std::vector<Space>& Spaces() {
  using F = Format;
  // Built on the first call and then kept until the program ends, so references and pointers to
  // rows stay valid and can be compared for identity. The row order is the order of AllSpaces and
  // of the names in error messages. In each row, count must match the number of names in fields
  // and the N of the adapters. An integer or hexadecimal row with a set function needs finite
  // ranges, because ParseComponents casts them to long long; MacXYZ can stay unbounded only
  // because its set is null.
  static const std::vector<Space> spaces = {
      {"xyz", "XYZ", "XYZ_X XYZ_Y XYZ_Z", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetXYZ>, GetFloats<3, KaGetXYZ>},
      {"xyy", "xyY", "XYY_X XYY_Y XYY_CAPY", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetxyY>, GetFloats<3, KaGetxyY>},
      {"lab", "Lab", "LAB_L LAB_A LAB_B", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetLab>, GetFloats<3, KaGetLab>},
      {"lch", "LCh", "LAB_L LAB_C LAB_H", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetLabLCh>, GetFloats<3, KaGetLabLCh>},
      {"luv", "Luv", "LUV_L LUV_U LUV_V", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetLuv>, GetFloats<3, KaGetLuv>},
      {"lchuv", "LCh(uv)", "LUV_L LUV_C LUV_H", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetLuvLCh>, GetFloats<3, KaGetLuvLCh>},
      {"uvw", "UVW", "UVW_U UVW_V UVW_W", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetUVW>, GetFloats<3, KaGetUVW>},
      {"rgb", "RGB", "RGB_R RGB_G RGB_B", 3, F::kInteger, kBytes, SetRGBTriple<KaSetRGB>, GetRGBTriple<KaGetRGB>},
      // The hues wrap; saturations and values outside their scales are no colour.
      {"hsl", "HSL", "HSL_H HSL_S HSL_L", 3, F::kDecimal, {kAny, kFraction, kFraction}, SetFloats<3, KaSetHSL>, GetFloats<3, KaGetHSL>},
      {"hsv", "HSV", "HSV_H HSV_S HSV_V", 3, F::kDecimal, {kAny, kByte, kByte}, SetFloats<3, KaSetHSV>, GetFloats<3, KaGetHSV>},
      {"hunterlab", "HunterLab", "HLAB_L HLAB_A HLAB_B", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetHunterLab>,
       GetFloats<3, KaGetHunterLab>},
      {"cone", "Cone", "CONE_L CONE_M CONE_S", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetCone>, GetFloats<3, KaGetCone>},
      {"atd", "ATD", "ATD_A ATD_T ATD_D", 3, F::kInteger, {kInt16, kInt16, kInt16}, SetATD, GetATD},
      {"atd-small", "a-t-d", "ATDS_A ATDS_T ATDS_D", 3, F::kDecimal, kUnbounded, SetFloats<3, KaSetASmalltd>, GetFloats<3, KaGetASmalltd>},
      {"ntsc", "NTSC", "NTSC_R NTSC_G NTSC_B", 3, F::kInteger, kBytes, SetRGBTriple<KaSetNtscRGB>, GetRGBTriple<KaGetNtscRGB>},
      {"pal", "PAL", "PAL_R PAL_G PAL_B", 3, F::kInteger, kBytes, SetRGBTriple<KaSetPalRGB>, GetRGBTriple<KaGetPalRGB>},
      {"photocd", "PhotoCD", "PHOTOCD_R PHOTOCD_G PHOTOCD_B", 3, F::kInteger, kBytes, SetRGBTriple<KaSetPhotoCdRGB>, GetRGBTriple<KaGetPhotoCdRGB>},
      {"metargb", "MetaRGB", "METARGB_R METARGB_G METARGB_B", 3, F::kInteger, kBytes, SetRGBTriple<KaSetMetaRGB>, GetRGBTriple<KaGetMetaRGB>},
      {"cmyk", "CMYK", "CMYK_C CMYK_M CMYK_Y CMYK_K", 4, F::kDecimal, {kFraction, kFraction, kFraction, kFraction}, SetFloats<4, KaSetCMYK>,
       GetFloats<4, KaGetCMYK>},
      {"colorref", "COLORREF", "COLORREF", 1, F::kHex32, {kWord32}, SetCOLORREF, GetCOLORREF},
      {"macxyz", "MacXYZ", "MACXYZ_X MACXYZ_Y MACXYZ_Z", 3, F::kInteger, kUnbounded, nullptr, GetMacXYZ},
  };
  return spaces;
}

// Returns a row of the static table, never a copy. An unknown name, the empty one included, throws
// a message that lists the valid keys.
const Space& FindSpace(std::string_view name) {
  for (const Space& space : Spaces())
    if (EqualsIgnoreCase(name, space.key)) return space;
  std::string known;
  for (const Space& space : Spaces()) known += (known.empty() ? "" : ", ") + std::string(space.key);
  throw UsageError{"unknown colour space '" + std::string(name) + "' (one of " + known + ")"};
}

const Space& FindInputSpace(std::string_view name) {
  const Space& space = FindSpace(name);
  // Callers use set without a test of their own, so spaces that are only shown must be stopped
  // here.
  if (space.set == nullptr)
    throw UsageError{std::string(space.label) + " can be shown but not given: the library has no converter from it"};
  return space;
}

std::vector<const Space*> ParseSpaceList(std::string_view list) {
  std::vector<const Space*> spaces;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const Space* space = &FindSpace(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
    // Comparing addresses is enough, since equal names lead to the same row: "lab,LAB,xyz" gives
    // Lab and XYZ. An empty entry, as after a trailing comma, reaches FindSpace as an empty name
    // and throws.
    if (std::find(spaces.begin(), spaces.end(), space) == spaces.end()) spaces.push_back(space);
    if (comma == std::string_view::npos) return spaces;
    start = comma + 1;
  }
}

std::vector<const Space*> AllSpaces() {
  std::vector<const Space*> spaces;
  for (const Space& space : Spaces()) spaces.push_back(&space);
  return spaces;
}

std::vector<double> ParseComponents(const Space& space, const std::vector<std::string_view>& texts) {
  // This check lets the loop index texts by component without running past the end.
  if (texts.size() != static_cast<size_t>(space.count))
    throw UsageError{"expected " + std::to_string(space.count) + (space.count == 1 ? " value" : " values") + " for " +
                     space.label + ", got " + std::to_string(texts.size())};
  std::vector<double> values;
  for (int i = 0; i < space.count; ++i) {
    const Range& range = space.ranges[i];
    // Whole-number spaces leave the range check to ParseInteger, so a fraction is not quietly cut
    // off by the casts in the adapters.
    if (space.format != Format::kDecimal) {
      values.push_back(static_cast<double>(ParseInteger(texts[i], static_cast<long long>(range.min),
                                                        static_cast<long long>(range.max), space.label)));
      continue;
    }
    const float value = ParseNumber(texts[i]);
    // Both limits are allowed. An HSV saturation of 255 passes, while 300 throws with "HSV
    // component 2 (0 to 255)".
    if (value < range.min || value > range.max)
      throw UsageError{"'" + std::string(texts[i]) + "' is out of range for " + space.label + " component " +
                       std::to_string(i + 1) + " (" + FormatBound(range.min) + " to " + FormatBound(range.max) + ")"};
    values.push_back(value);
  }
  return values;
}

std::vector<std::string> FieldNames(const Space& space) {
  std::vector<std::string> names;
  std::string_view fields = space.fields;
  while (!fields.empty()) {
    const size_t blank = fields.find(' ');
    names.emplace_back(fields.substr(0, blank));
    // The last name has no blank after it, so substr takes all that is left and the whole view is
    // dropped. For "XYZ_X XYZ_Y XYZ_Z" the first blank is at 5, and 6 characters go.
    fields.remove_prefix(blank == std::string_view::npos ? fields.size() : blank + 1);
  }
  return names;
}

std::vector<double> GetComponents(const VuDerev& color, const Space& space) {
  // get writes through a bare pointer, so the vector must have its full size beforehand.
  std::vector<double> values(space.count);
  space.get(&color, values.data());
  return values;
}

std::string FormatComponents(const Space& space, const std::vector<double>& values) {
  std::string text;
  for (const double value : values) {
    if (!text.empty()) text += ' ';
    text += FormatComponent(space, value);
  }
  return text;
}

void WriteComponents(JsonWriter& json, const Space& space, const std::vector<double>& values) {
  json.BeginArray();
  for (const double value : values) {
    // Keeps whole numbers free of a decimal part. A COLORREF also goes out as a plain integer
    // here, not in the hexadecimal form of the text output.
    if (space.format == Format::kDecimal)
      json.Number(value);
    else
      json.Integer(static_cast<long long>(value));
  }
  json.EndArray();
}

void WriteCells(TableRow& row, const Space& space, const std::vector<double>& values) {
  for (const double value : values) row.Cell(FormatComponent(space, value));
}

void PrintSpaces(const VuDerev& color, const std::vector<const Space*>& spaces) {
  for (const Space* space : spaces) {
    std::vector<std::string> cells;
    for (const double value : GetComponents(color, *space)) cells.push_back(FormatComponent(*space, value));
    PrintRow(space->label, cells);
  }
}

void WriteSpaces(JsonWriter& json, const VuDerev& color, const std::vector<const Space*>& spaces) {
  for (const Space* space : spaces) WriteComponents(json.Key(space->label), *space, GetComponents(color, *space));
}

}  // namespace cli
