// The monitor model the library converts RGB with, as report and convert name it.
#pragma once

#include <string>

#include "output.h"

namespace cli {

struct MonitorModel {
  double primaries[3][2];  // x, y of red, green and blue
  float gamma[3];
  float white[3];
  std::string source;  // the profile it came from, or the library's built-in default
};

MonitorModel CurrentMonitor();
// "monitor: ..." on one line, or the JSON key "monitor".
void PrintMonitor(const MonitorModel& monitor);
void WriteMonitor(JsonWriter& json, const MonitorModel& monitor);

}  // namespace cli
