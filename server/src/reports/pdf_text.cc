#include "reports/pdf_text.h"

#include <glib.h>
#include <pango/pangocairo.h>

namespace tankora::reports {
namespace {

template <class T>
struct g_object_deleter {
  void operator()(T* p) const { g_object_unref(p); }
};
template <class T>
using g_object_ptr = std::unique_ptr<T, g_object_deleter<T>>;

struct font_description_deleter {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

}  // namespace

struct text_painter::impl {
  cairo_t* cr;
  // A font map of our own rather than the shared default: its caches then
  // live and die with this call, and no Pango object crosses threads.
  g_object_ptr<PangoFontMap> font_map{pango_cairo_font_map_new()};
  g_object_ptr<PangoContext> context{pango_font_map_create_context(font_map.get())};
  std::unique_ptr<PangoFontDescription, font_description_deleter> font{
      pango_font_description_from_string("DejaVu Sans")};
  // One layout, refilled for every text; made once the context is set up.
  g_object_ptr<PangoLayout> layout;
};

text_painter::text_painter(cairo_t* cr) : impl_(std::make_unique<impl>()) {
  impl_->cr = cr;
  PangoContext* ctx = impl_->context.get();
  pango_cairo_context_set_resolution(ctx, 72);
  // Unhinted metrics and unrounded positions: text measured at print
  // resolution, not snapped to a screen's pixel grid.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(ctx, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(ctx, FALSE);
  pango_cairo_update_context(cr, ctx);
  impl_->layout.reset(pango_layout_new(ctx));
  PangoLayout* l = impl_->layout.get();
  pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
  // Right-to-left text would otherwise flip the alignment of a number column.
  pango_layout_set_auto_dir(l, FALSE);
}

text_painter::~text_painter() = default;

void text_painter::prepare(std::string_view text, const text_style& style) {
  PangoFontDescription* font = impl_->font.get();
  pango_font_description_set_size(font, int(style.size * PANGO_SCALE));
  pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, style.italic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
  PangoLayout* l = impl_->layout.get();
  pango_layout_set_font_description(l, font);
  const std::string line = one_line_text(text);
  pango_layout_set_text(l, line.data(), int(line.size()));
}

double text_painter::measure(std::string_view text, const text_style& style) {
  prepare(text, style);
  PangoLayout* l = impl_->layout.get();
  pango_layout_set_width(l, -1);
  int width_units = 0;
  pango_layout_get_size(l, &width_units, nullptr);
  return pango_units_to_double(width_units);
}

void text_painter::draw(std::string_view text, const text_style& style, double x, double y,
                        double w, double h, align a) {
  if (w <= 0) return;
  prepare(text, style);
  PangoLayout* l = impl_->layout.get();
  pango_layout_set_width(l, pango_units_from_double(w));
  pango_layout_set_alignment(l, a == align::right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);

  int height_units = 0;
  pango_layout_get_size(l, nullptr, &height_units);
  const double text_h = pango_units_to_double(height_units);

  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_set_source_rgb(cr, style.color.r, style.color.g, style.color.b);
  cairo_move_to(cr, x, y + (h - text_h) / 2);
  pango_cairo_show_layout(cr, l);
  cairo_restore(cr);
}

std::string one_line_text(std::string_view text) {
  std::string flat(text);
  // A NUL would end the C string Pango reads; control breaks would start lines.
  for (char& c : flat)
    if (c == '\0' || c == '\r' || c == '\n' || c == '\t') c = ' ';
  gchar* valid = g_utf8_make_valid(flat.data(), gssize(flat.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace tankora::reports
