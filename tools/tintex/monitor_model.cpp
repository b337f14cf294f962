/*
 * Describes the monitor model in the library's context and writes it out as text or JSON.
 * CurrentMonitor copies gamma and white, turns the RGB to XYZ matrix into chromaticities and asks
 * MonitorSource for a description; PrintMonitor and WriteMonitor then format the finished struct.
 * The numbers come from the context, but the source is worked out separately by looking at the
 * default profile, so MonitorSource must apply the same conditions as the library.
 */
#include "monitor_model.h"

#include <cstdio>

#include "profile_support.h"
#include "tintex/tintex.h"

namespace cli {

namespace {

// The library builds its model from the default monitor profile when that opens as an RGB
// profile with colorants and a white point, and otherwise from its built-in monitor.
std::string MonitorSource() {
  const std::string builtin = "the library's built-in monitor (not sRGB)";
  OpenedProfile profile;
  if (!KuIccAvailable() || KuIccGetDefaultMonitorProfile(profile.out()) != kKuIccOk) return builtin;
  Header header{};
  if (KuIccGetProfileHeader(profile.get(), header.get()) != kKuIccOk ||
      header.DataSpace() != ParseSignature("RGB ", "space"))
    return builtin;
  // One missing tag is enough to name the built-in monitor: the three colorants and the white
  // point are needed together.
  for (const char* tag : {"rXYZ", "gXYZ", "bXYZ", "wtpt"})
    if (!KuIccProfileElementExists(profile.get(), ParseSignature(tag, "tag"))) return builtin;
  HostString name;
  KuIccGetName(profile.get(), name.get());
  return "the default monitor profile \"" + name.text() + "\"";
}

}  // namespace

MonitorModel CurrentMonitor() {
  const KaContext* context = KaGetContext();
  MonitorModel monitor{};
  for (int channel = 0; channel < 3; ++channel) {
    // A column of the matrix is the XYZ of that channel alone.
    const double x = context->rgbToXyzMatrix[channel], y = context->rgbToXyzMatrix[3 + channel],
                 z = context->rgbToXyzMatrix[6 + channel];
    // Chromaticity is each coordinate's share of the sum: X 0.5, Y 0.25, Z 0.25 gives x 0.5, y
    // 0.25. An all-zero column yields 0, 0 instead of a division by zero.
    const double sum = x + y + z;
    monitor.primaries[channel][0] = sum == 0 ? 0 : x / sum;
    monitor.primaries[channel][1] = sum == 0 ? 0 : y / sum;
    monitor.gamma[channel] = context->monitorGamma[channel];
    monitor.white[channel] = context->monitorWhite[channel];
  }
  monitor.source = MonitorSource();
  return monitor;
}

void PrintMonitor(const MonitorModel& monitor) {
  std::string line = "monitor:    ";
  const char names[] = "RGB";
  for (int channel = 0; channel < 3; ++channel)
    line += std::string(1, names[channel]) + " x " + FormatFixed(monitor.primaries[channel][0]) + " y " +
            FormatFixed(monitor.primaries[channel][1]) + ", ";
  line += "gamma " + FormatFixed(monitor.gamma[0]) + " " + FormatFixed(monitor.gamma[1]) + " " +
          FormatFixed(monitor.gamma[2]) + ", white " + FormatFixed(monitor.white[0]) + " " +
          FormatFixed(monitor.white[1]) + " " + FormatFixed(monitor.white[2]) + "; from " + monitor.source;
  // The line goes through "%s" because it contains a profile name, in which a '%' would otherwise
  // be read as a format.
  std::printf("%s\n", line.c_str());
}

void WriteMonitor(JsonWriter& json, const MonitorModel& monitor) {
  json.Key("monitor").BeginObject().Key("primaries").BeginArray();
  for (const auto& primary : monitor.primaries) json.BeginArray().Number(primary[0]).Number(primary[1]).EndArray();
  json.EndArray().Key("gamma").Numbers(monitor.gamma, 3).Key("white").Numbers(monitor.white, 3);
  json.Key("source").String(monitor.source).EndObject();
}

}  // namespace cli
