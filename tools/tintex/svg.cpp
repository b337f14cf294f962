/*
 * Builds an SVG drawing as text: each shape method appends one finished element to body_, and
 * Document wraps the result in the root element. Elements paint in the order of the calls, later
 * ones over earlier ones.
 */
#include "svg.h"

#include <cstdio>

#include "output.h"

namespace cli {

namespace {

// Two decimals keep the file small and are fine enough for pixels: 12.3456 becomes "12.35".
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Works in a single pass over the input, so the "&" of an inserted entity is not escaped again:
// "a<b&c" gives "a&lt;b&amp;c".
std::string Escape(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

Svg::Svg(int width, int height) : width_(width), height_(height) {
  // A white background, drawn first so that everything else lies on top of it.
  Rect(0, 0, width, height, "#ffffff");
}

void Svg::Line(Point from, Point to, std::string_view stroke, double width) {
  body_ += "<line x1=\"" + Num(from.first) + "\" y1=\"" + Num(from.second) + "\" x2=\"" + Num(to.first) + "\" y2=\"" +
           Num(to.second) + "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + Num(width) + "\"/>\n";
}

void Svg::Polyline(const std::vector<Point>& points, std::string_view stroke, double width, bool closed) {
  std::string list;
  for (const Point& point : points) list += (list.empty() ? "" : " ") + Num(point.first) + "," + Num(point.second);
  // A polygon joins the last point back to the first by itself, so callers need not repeat it.
  // Without fill="none" SVG would fill the outline with black.
  body_ += std::string(closed ? "<polygon" : "<polyline") + " points=\"" + list + "\" fill=\"none\" stroke=\"" +
           std::string(stroke) + "\" stroke-width=\"" + Num(width) + "\" stroke-linejoin=\"round\"/>\n";
}

void Svg::Rect(double x, double y, double width, double height, std::string_view fill) {
  body_ += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
           "\" fill=\"" + std::string(fill) + "\"/>\n";
}

void Svg::Circle(Point centre, double radius, std::string_view fill) {
  body_ += "<circle cx=\"" + Num(centre.first) + "\" cy=\"" + Num(centre.second) + "\" r=\"" + Num(radius) +
           "\" fill=\"" + std::string(fill) + "\"/>\n";
}

// Only the text itself is escaped; anchor, like the colours of the other shapes, goes into its
// attribute as given.
void Svg::Text(Point at, std::string_view text, double size, std::string_view anchor) {
  body_ += "<text x=\"" + Num(at.first) + "\" y=\"" + Num(at.second) + "\" font-family=\"sans-serif\" font-size=\"" +
           Num(size) + "\" text-anchor=\"" + std::string(anchor) + "\">" + Escape(text) + "</text>\n";
}

// Leaves body_ untouched, so it can be called at any time and drawing can go on afterwards.
std::string Svg::Document() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         std::to_string(width_) + "\" height=\"" + std::to_string(height_) + "\" viewBox=\"0 0 " +
         std::to_string(width_) + " " + std::to_string(height_) + "\">\n" + body_ + "</svg>\n";
}

std::string Hex(int r, int g, int b) {
  char text[8];
  // The mask keeps each channel at two digits, so the seven characters and the final zero fill the
  // buffer exactly. Values outside 0 to 255 wrap instead of clamping: 256 gives "00" and -1 gives
  // "ff".
  std::snprintf(text, sizeof text, "#%02x%02x%02x", r & 0xff, g & 0xff, b & 0xff);
  return text;
}

}  // namespace cli
