#pragma once
// One-line text drawing for the PDF renderer: Pango layouts in DejaVu Sans,
// ellipsised to a box and centred in it vertically. Each painter owns its own
// font map and context, so painters on different threads share nothing.
#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "reports/document.h"

namespace tankora::reports {

struct rgb {
  double r, g, b;
};

struct text_style {
  double size = 8.5;  // points
  bool bold = false;
  bool italic = false;
  rgb color{0.07, 0.09, 0.15};
};

class text_painter {
 public:
  // Sizes are in points: the context works at 72 units per inch, the PDF's own.
  explicit text_painter(cairo_t* cr);
  ~text_painter();
  text_painter(const text_painter&) = delete;
  text_painter& operator=(const text_painter&) = delete;

  // The width `text` takes on one line, unconstrained.
  double measure(std::string_view text, const text_style& style);

  // Draws `text` within [x, x + w] × [y, y + h], aligned as asked.
  void draw(std::string_view text, const text_style& style, double x, double y, double w, double h,
            align a = align::left);

 private:
  struct impl;
  std::unique_ptr<impl> impl_;

  void prepare(std::string_view text, const text_style& style);
};

// Valid UTF-8 (invalid bytes become U+FFFD) on one line (CR, LF and tabs
// become spaces): what a one-line cell can show.
std::string one_line_text(std::string_view text);

}  // namespace tankora::reports
