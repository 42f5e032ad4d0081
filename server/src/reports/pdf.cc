/*
 * Renders a document to PDF bytes with cairo. to_pdf checks every table, chooses the page metrics
 * and plans all pages. It then draws each planned page through renderer onto a cairo PDF surface,
 * whose write callback appends the output to a string. The plan fixes where blocks go vertically,
 * and the column edges the renderer measures once per table fix where they go horizontally. Cairo
 * status is checked after creating the surface, after creating the context, after drawing and
 * after finishing, and any failure becomes std::runtime_error.
 */
#include "reports/pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "reports/column_fit.h"
#include "reports/page_plan.h"
#include "reports/pdf_labels.h"
#include "reports/pdf_text.h"
#include "reports/table_check.h"

namespace tankora::reports {
namespace {

constexpr rgb ink{0.07, 0.09, 0.15};
constexpr rgb muted{0.42, 0.45, 0.50};
constexpr rgb accent{0.07, 0.31, 0.29};
constexpr rgb white{1, 1, 1};
constexpr rgb zebra{0.945, 0.961, 0.976};
constexpr rgb rule{0.886, 0.910, 0.941};
constexpr rgb totals_fill{0.886, 0.910, 0.941};
constexpr rgb card_fill{0.973, 0.980, 0.988};
// column_edges adds this padding on both sides of each measured width, and the draw functions
// inset text by it again, so cells keep space between columns.
constexpr double cell_padding = 5;
constexpr text_style header_style{.size = 8, .bold = true, .color = white};
constexpr text_style cell_style{.size = 8.5, .color = ink};
constexpr text_style totals_style{.size = 8.5, .bold = true, .color = ink};

// These deleters let unique_ptr release the cairo objects on every exit, including exceptions
// thrown by fail.
struct surface_deleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct cairo_deleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Cairo's write callback. closure is the output string passed to
// cairo_pdf_surface_create_for_stream. A C++ exception must not pass through cairo's C code, so an
// allocation failure is returned as CAIRO_STATUS_NO_MEMORY.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

// "2026-12-16T09:19:45Z", the form cairo writes into the PDF's date fields.
std::string pdf_date(std::chrono::sys_seconds t) {
  // Flooring to days leaves the time of day as the remainder. hh_mm_ss then splits it into whole
  // hours, minutes and seconds for the fixed-width fields.
  const auto day_start = std::chrono::floor<std::chrono::days>(t);
  const std::chrono::year_month_day ymd{day_start};
  const std::chrono::hh_mm_ss clock{t - day_start};
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), int(clock.hours().count()),
                int(clock.minutes().count()), int(clock.seconds().count()));
  return b;
}

void fill_rect(cairo_t* cr, double x, double y, double w, double h, rgb c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void hline(cairo_t* cr, double x, double y, double w, double width, rgb c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  cairo_stroke(cr);
}

// Draws the blocks of one planned page at their planned y. The column edges are computed once per
// table here and reused for every header, row and totals line of that table.
class renderer {
 public:
  renderer(const document& d, const page_metrics& m, cairo_t* cr)
      : d_(d), m_(m), cr_(cr), text_(cr) {
    // The edges are built in table order, so edges_[i] belongs to d_.tables[i].
    for (const table& t : d_.tables) edges_.push_back(column_edges(t));
  }

  // number is 1-based. The first page carries the document header as a block, so only later pages
  // get the running header.
  void draw_page(const page_plan& page, std::size_t number, std::size_t pages) {
    if (number > 1) draw_running_header();
    for (const block& b : page.blocks) draw_block(b);
    draw_footer(number, pages);
  }

 private:
  double left() const { return m_.margin_x; }
  double width() const { return m_.content_width(); }

  void draw_block(const block& b) {
    switch (b.kind) {
      case block_kind::document_header:
        return draw_document_header(b.y);
      case block_kind::summary_line:
        return draw_summary_line(b.index, b.y);
      case block_kind::section_title:
        return draw_section_title(d_.tables[b.table], b);
      case block_kind::column_header:
        return draw_column_header(b.table, b.y);
      case block_kind::row:
        return draw_row(b.table, b.index, b.y);
      case block_kind::no_data:
        return draw_no_data(b.y);
      case block_kind::totals:
        return draw_totals(b.table, b.y);
    }
  }

  void draw_document_header(double y) {
    // The lines sit at offsets 0, 16, 44 and 58, with the rule at 80, all inside
    // document_header_height of 92. The period and generation lines are skipped when empty,
    // leaving their space blank.
    text_.draw(d_.organization, {.size = 10, .bold = true, .color = accent}, left(), y, width(),
               14);
    text_.draw(d_.title, {.size = 17, .bold = true, .color = ink}, left(), y + 16, width(), 24);
    if (!d_.period.empty())
      text_.draw(period_label(d_.period, d_.language), {.size = 9, .color = muted}, left(), y + 44,
                 width(), 13);
    if (!d_.generated_at.empty())
      text_.draw(generated_label(d_.generated_at, d_.language), {.size = 9, .color = muted}, left(),
                 y + 58, width(), 13);
    hline(cr_, left(), y + 80, width(), 1.5, accent);
  }

  void draw_running_header() {
    const double y = m_.margin_top;
    const double half = width() / 2;
    const text_style style{.size = 8, .color = muted};
    // The title takes half + 60 points from the left, and the period takes the remaining half - 60
    // from that point, aligned right, so together they span the content width.
    text_.draw(d_.organization + " \u00B7 " + d_.title, style, left(), y, half + 60, 14);
    text_.draw(d_.period, style, left() + half + 60, y, half - 60, 14, align::right);
    hline(cr_, left(), y + 18, width(), 0.75, rule);
  }

  void draw_footer(std::size_t number, std::size_t pages) {
    const double y = m_.content_bottom();
    // The footer is drawn below content_bottom, in the footer_height area. The rule is 4 points
    // down, the text is 8 points down, and the right 90 points hold the page label.
    hline(cr_, left(), y + 4, width(), 0.75, rule);
    const text_style style{.size = 8, .color = muted};
    text_.draw(d_.organization + " \u00B7 " + d_.title, style, left(), y + 8, width() - 90, 14);
    text_.draw(page_label(number, pages, d_.language), style, left() + width() - 90, y + 8, 90, 14,
               align::right);
  }

  void draw_summary_line(std::size_t line, double y) {
    const std::size_t per_line = m_.cards_per_line();
    const double gap = m_.summary_gap;
    // The cards share the line width evenly: in portrait, (523.28 - 2 * 8) / 3 is about 169.09
    // points per card.
    const double card_w = (width() - gap * double(per_line - 1)) / double(per_line);
    const double h = m_.summary_card_height;
    for (std::size_t k = 0; k < per_line; ++k) {
      const std::size_t i = line * per_line + k;
      // The last line may hold fewer cards than per_line.
      if (i >= d_.summary.size()) break;
      const double x = left() + double(k) * (card_w + gap);
      fill_rect(cr_, x, y, card_w, h, card_fill);
      cairo_set_source_rgb(cr_, rule.r, rule.g, rule.b);
      cairo_set_line_width(cr_, 0.75);
      cairo_rectangle(cr_, x, y, card_w, h);
      cairo_stroke(cr_);
      const auto& [label, value] = d_.summary[i];
      text_.draw(label, {.size = 7.5, .color = muted}, x + 8, y + 4, card_w - 16, 13);
      text_.draw(value, {.size = 11, .bold = true, .color = ink}, x + 8, y + 17, card_w - 16, 19);
    }
  }

  void draw_section_title(const table& t, const block& b) {
    const std::string title = b.continued ? continued_label(t.title, d_.language) : t.title;
    text_.draw(title, {.size = 11, .bold = true, .color = ink}, left(), b.y, width(), 18);
  }

  // Left edge of each column, plus the right edge of the last. Widths follow
  // the widest texts so that figures are not cut while there is room.
  std::vector<double> column_edges(const table& t) {
    std::vector<double> needs;
    std::vector<double> weights;
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      // Each column needs the widest of its title, its totals cell and its sampled longest cells,
      // plus padding on both sides. These needs and the column weights go to fit_columns, and the
      // edges are summed from left().
      double need = text_.measure(t.columns[c].title, header_style);
      if (!t.totals.empty()) need = std::max(need, text_.measure(t.totals[c], totals_style));
      for (const std::string* cell : longest_cells(t, c))
        need = std::max(need, text_.measure(*cell, cell_style));
      needs.push_back(need + 2 * cell_padding);
      weights.push_back(t.columns[c].width);
    }
    std::vector<double> edges{left()};
    for (double w : fit_columns(needs, weights, width())) edges.push_back(edges.back() + w);
    return edges;
  }

  // The few longest texts of a column stand for all of it: measuring each cell
  // would shape every text twice.
  static std::vector<const std::string*> longest_cells(const table& t, std::size_t c) {
    // Length in code points stands in for width, so only the three longest cells of a column are
    // measured.
    constexpr std::size_t sample = 3;
    std::vector<std::pair<std::size_t, const std::string*>> by_length;
    for (const auto& row : t.rows) by_length.emplace_back(code_points(row[c]), &row[c]);
    const std::size_t n = std::min(sample, by_length.size());
    // partial_sort puts the n longest first, in descending order. An empty table gives n = 0, so
    // nothing is returned.
    std::partial_sort(by_length.begin(), by_length.begin() + std::ptrdiff_t(n), by_length.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const std::string*> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(by_length[i].second);
    return out;
  }

  static std::size_t code_points(const std::string& s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char ch) {
      // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é" counts as one code
      // point.
      return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
  }

  void draw_cells(std::size_t ti, const std::vector<std::string>& cells, double y,
                  const text_style& style) {
    const table& t = d_.tables[ti];
    const auto& edges = edges_[ti];
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      // The text box runs between the column's edges, inset by the padding on each side.
      const double x = edges[c] + cell_padding;
      const double w = edges[c + 1] - edges[c] - 2 * cell_padding;
      text_.draw(cells[c], style, x, y, w, m_.row_height, t.columns[c].alignment);
    }
  }

  void draw_column_header(std::size_t ti, double y) {
    const table& t = d_.tables[ti];
    const auto& edges = edges_[ti];
    fill_rect(cr_, left(), y, width(), m_.column_header_height, accent);
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      const double x = edges[c] + cell_padding;
      const double w = edges[c + 1] - edges[c] - 2 * cell_padding;
      text_.draw(t.columns[c].title, header_style, x, y, w, m_.column_header_height,
                 t.columns[c].alignment);
    }
  }

  void draw_row(std::size_t ti, std::size_t index, double y) {
    // The stripe depends on the row's index in its table, so alternation continues across page
    // breaks.
    if (index % 2 == 1) fill_rect(cr_, left(), y, width(), m_.row_height, zebra);
    // Each row gets a thin rule along its bottom edge.
    hline(cr_, left(), y + m_.row_height, width(), 0.4, rule);
    draw_cells(ti, d_.tables[ti].rows[index], y, cell_style);
  }

  void draw_no_data(double y) {
    text_.draw(no_data_label(d_.language), {.size = 8.5, .italic = true, .color = muted},
               left() + cell_padding, y, width() - 2 * cell_padding, m_.row_height);
  }

  void draw_totals(std::size_t ti, double y) {
    fill_rect(cr_, left(), y, width(), m_.row_height, totals_fill);
    // A heavier rule along the top edge sets the totals apart from the rows.
    hline(cr_, left(), y, width(), 1, ink);
    draw_cells(ti, d_.tables[ti].totals, y, totals_style);
  }

  const document& d_;
  const page_metrics& m_;
  cairo_t* cr_;
  text_painter text_;
  std::vector<std::vector<double>> edges_;  // per table, see column_edges
};

void set_metadata(cairo_surface_t* surface, const document& d) {
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, one_line_text(d.title).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Tankora");
  // When created is set, the creation and modification dates both use that instant; otherwise
  // neither is set here.
  if (d.created) {
    const std::string date = pdf_date(*d.created);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  }
}

[[noreturn]] void fail(cairo_status_t status) {
  throw std::runtime_error(std::string("PDF drawing failed: ") + cairo_status_to_string(status));
}

}  // namespace

std::string to_pdf(const document& d) {
  // Tables are checked before planning because plan_pages and the renderer index cells by column.
  for (std::size_t i = 0; i < d.tables.size(); ++i) check_table(d.tables[i], i);
  const page_metrics m = page_metrics::for_document(d);
  // All pages are planned before any drawing so that each footer can show the total page count.
  const std::vector<page_plan> pages = plan_pages(d, m);

  std::string out;
  std::unique_ptr<cairo_surface_t, surface_deleter> surface{
      cairo_pdf_surface_create_for_stream(append_bytes, &out, m.width, m.height)};
  // A failed cairo create is reported through the object's status, so it is checked here rather
  // than by testing for null.
  if (auto s = cairo_surface_status(surface.get()); s != CAIRO_STATUS_SUCCESS) fail(s);
  set_metadata(surface.get(), d);
  {
    // This scope destroys the cairo context before the surface is finished.
    std::unique_ptr<cairo_t, cairo_deleter> cr{cairo_create(surface.get())};
    if (auto s = cairo_status(cr.get()); s != CAIRO_STATUS_SUCCESS) fail(s);
    renderer r(d, m, cr.get());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      r.draw_page(pages[p], p + 1, pages.size());
      // cairo_show_page emits the drawn page and starts a blank one for the next plan.
      cairo_show_page(cr.get());
    }
    // Cairo errors stay set once they occur, so one check after the loop covers every drawing
    // call.
    if (auto s = cairo_status(cr.get()); s != CAIRO_STATUS_SUCCESS) fail(s);
  }
  // Finishing flushes the rest of the PDF through append_bytes, so out is complete only after
  // this. The next status check also catches write failures such as NO_MEMORY.
  cairo_surface_finish(surface.get());
  if (auto s = cairo_surface_status(surface.get()); s != CAIRO_STATUS_SUCCESS) fail(s);
  return out;
}

}  // namespace tankora::reports
