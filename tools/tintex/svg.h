// A small SVG document: the plots' lines, shapes and texts in pixel coordinates.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

using Point = std::pair<double, double>;

class Svg {
 public:
  Svg(int width, int height);
  void Line(Point from, Point to, std::string_view stroke, double width = 1);
  void Polyline(const std::vector<Point>& points, std::string_view stroke, double width, bool closed = false);
  void Rect(double x, double y, double width, double height, std::string_view fill);
  void Circle(Point centre, double radius, std::string_view fill);
  // anchor: "start", "middle" or "end".
  void Text(Point at, std::string_view text, double size = 12, std::string_view anchor = "start");
  std::string Document() const;

 private:
  int width_, height_;
  std::string body_;
};

// "#rrggbb" of 8-bit channels.
std::string Hex(int r, int g, int b);

}  // namespace cli
