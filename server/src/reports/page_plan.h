#pragma once
// Where every block of a document goes, page by page, before anything is
// drawn: the renderer needs the page count for "Page N / M" on the first page.
// Every block has a fixed height (cells are one ellipsised line), so planning
// is arithmetic on the sizes below and needs no fonts.
#include <cstddef>
#include <vector>

#include "reports/document.h"

namespace tankora::reports {

struct page_metrics {
  double width = 595.28;  // A4 portrait, in points
  double height = 841.89;
  double margin_x = 36;
  double margin_top = 36;
  double margin_bottom = 30;
  double footer_height = 22;           // inside the page, above the bottom margin
  double document_header_height = 92;  // first page: organization, title, period, time
  double running_header_height = 28;   // later pages: organization and title
  double summary_card_width = 150;     // minimum; cards share the line's width
  double summary_card_height = 40;
  double summary_gap = 8;
  double section_title_height = 22;
  double column_header_height = 20;
  double row_height = 16;
  double table_gap = 16;

  // Portrait A4, or landscape when any table has more than 7 columns.
  static page_metrics for_document(const document& d);

  double content_width() const { return width - 2 * margin_x; }
  // Lowest y a block may reach.
  double content_bottom() const { return height - margin_bottom - footer_height; }
  std::size_t cards_per_line() const;
};

enum class block_kind {
  document_header,
  summary_line,   // index: which line of cards
  section_title,  // continued: drawn again on a later page
  column_header,
  row,      // index: the row in its table
  no_data,  // a table without rows
  totals,
};

struct block {
  block_kind kind;
  std::size_t table = 0;  // for table blocks
  std::size_t index = 0;
  double y = 0;  // top edge, in points from the top of the page
  double height = 0;
  bool continued = false;
};

struct page_plan {
  std::vector<block> blocks;
};

// One plan per page, at least one. Assumes the document is valid (see to_pdf).
std::vector<page_plan> plan_pages(const document& d, const page_metrics& m);

}  // namespace tankora::reports
