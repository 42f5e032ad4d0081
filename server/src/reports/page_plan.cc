/*
 * Places a document's blocks onto pages using only height arithmetic. A planner tracks the current
 * y and the top of the current page, adds each block to the last page, and opens a new page when a
 * block would pass content_bottom. plan_pages feeds it the document header, then the lines of
 * summary cards, then each table in order. plan_table keeps a table's header with at least one row
 * and its totals with the last row. page_metrics chooses the orientation and how many cards share
 * a line.
 */
#include "reports/page_plan.h"

#include <algorithm>

namespace tankora::reports {
namespace {

class planner {
 public:
  // Starting with one page gives place a target from the first call, so the plan is never empty.
  explicit planner(const page_metrics& m) : m_(m) { pages_.emplace_back(); }

  double room() const { return m_.content_bottom() - y_; }
  // True only while nothing has moved y on this page; a skip also makes it false.
  bool page_is_fresh() const { return y_ == top_; }

  void new_page() {
    pages_.emplace_back();
    // Later pages start below the running header. The first page starts at margin_top because the
    // document header is placed as a block.
    top_ = m_.margin_top + m_.running_header_height;
    y_ = top_;
  }

  // Starts a new page unless `height` fits here. A fresh page takes the block
  // whatever its size, so an oversized block cannot loop forever.
  void make_room(double height) {
    if (height > room() && !page_is_fresh()) new_page();
  }

  void place(block b) {
    b.y = y_;
    y_ += b.height;
    pages_.back().blocks.push_back(b);
  }

  // The clamp keeps y inside the content area. A block placed after a gap at the bottom then finds
  // no room and moves to a new page.
  void skip(double gap) { y_ = std::min(y_ + gap, m_.content_bottom()); }

  std::vector<page_plan> take() { return std::move(pages_); }

 private:
  // Members are initialised in declaration order, so m_ must stay above top_ and y_, which read
  // it. The planner must not outlive the metrics it refers to.
  const page_metrics& m_;
  std::vector<page_plan> pages_;
  double top_ = m_.margin_top;
  double y_ = m_.margin_top;
};

void plan_table(planner& p, const page_metrics& m, const table& t, std::size_t ti) {
  const bool has_title = !t.title.empty();
  const bool has_totals = !t.totals.empty();
  const double title_h = has_title ? m.section_title_height : 0;

  auto head = [&](bool continued) {
    if (has_title)
      p.place({.kind = block_kind::section_title,
               .table = ti,
               .height = title_h,
               .continued = continued});
    p.place({.kind = block_kind::column_header, .table = ti, .height = m.column_header_height});
  };

  // The title and header never end a page: they travel with the first row, and
  // with the totals too when that row is the only one.
  const std::size_t first_rows = (t.rows.size() <= 1 && has_totals) ? 2 : 1;
  p.make_room(title_h + m.column_header_height + m.row_height * double(first_rows));
  head(false);

  if (t.rows.empty()) {
    p.place({.kind = block_kind::no_data, .table = ti, .height = m.row_height});
  }
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    // The last row keeps the totals company, so they never open a page alone.
    const bool last_with_totals = has_totals && i + 1 == t.rows.size();
    // The last row asks for two row heights when totals follow, so the totals always share a page
    // with it.
    const double need = m.row_height * (last_with_totals ? 2 : 1);
    // A row that does not fit opens a new page, and the title (marked continued) and column header
    // are repeated above it.
    if (need > p.room()) {
      p.new_page();
      head(true);
    }
    p.place({.kind = block_kind::row, .table = ti, .index = i, .height = m.row_height});
  }
  if (has_totals) p.place({.kind = block_kind::totals, .table = ti, .height = m.row_height});
  p.skip(m.table_gap);
}

}  // namespace

page_metrics page_metrics::for_document(const document& d) {
  page_metrics m;
  const bool wide = std::any_of(d.tables.begin(), d.tables.end(),
                                [](const table& t) { return t.columns.size() > 7; });
  // Swapping width and height turns A4 to landscape when any table has more than seven columns.
  if (wide) std::swap(m.width, m.height);
  return m;
}

std::size_t page_metrics::cards_per_line() const {
  // n cards need n * width + (n - 1) * gap, so one gap is added before dividing. In portrait the
  // content is 595.28 - 72 = 523.28, and (523.28 + 8) / 158 = 3.36 gives 3. In landscape, (769.89
  // + 8) / 158 = 4.92 gives 4.
  auto n = static_cast<std::size_t>((content_width() + summary_gap) /
                                    (summary_card_width + summary_gap));
  // At least one card per line, so the line count and card width never divide by zero.
  return std::max<std::size_t>(n, 1);
}

std::vector<page_plan> plan_pages(const document& d, const page_metrics& m) {
  planner p(m);
  p.place({.kind = block_kind::document_header, .height = m.document_header_height});

  const std::size_t per_line = m.cards_per_line();
  // Ceiling division: 7 cards at 3 per line make 3 lines.
  const std::size_t lines = (d.summary.size() + per_line - 1) / per_line;
  for (std::size_t line = 0; line < lines; ++line) {
    p.make_room(m.summary_card_height);
    p.place({.kind = block_kind::summary_line, .index = line, .height = m.summary_card_height});
    p.skip(m.summary_gap);
  }
  // After the last card line has already skipped summary_gap, this adds the difference, so the
  // first table starts table_gap below the cards.
  if (lines > 0) p.skip(m.table_gap - m.summary_gap);

  for (std::size_t ti = 0; ti < d.tables.size(); ++ti) plan_table(p, m, d.tables[ti], ti);
  return p.take();
}

}  // namespace tankora::reports
