/*
 * Checks plan_pages against paging rules across many table shapes instead of comparing fixed
 * layouts. make_table builds tables with a chosen row count, column count, title and totals.
 * check_plan walks every page and asserts the rules: nothing past content_bottom, no overlap, rows
 * in order under a header, headers never ending a page, totals right after the last row, and the
 * document header first. It then checks that every row and totals block was placed. The tests
 * sweep row counts, summary card counts, several tables together, and column counts around the
 * landscape threshold.
 */
#include "reports/page_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace tankora::reports {
namespace {

// Every cell is "x" and every total is "T". The default of three columns stays below the landscape
// threshold.
table make_table(std::size_t rows, bool with_totals, bool with_title, std::size_t columns = 3) {
  table t;
  if (with_title) t.title = "Quarts";
  for (std::size_t c = 0; c < columns; ++c) t.columns.push_back({.title = "C" + std::to_string(c)});
  for (std::size_t r = 0; r < rows; ++r) t.rows.emplace_back(columns, "x");
  if (with_totals) t.totals.assign(columns, "T");
  return t;
}

// The rules a paged table keeps, checked on every page of the plan.
void check_plan(const document& d, const std::vector<page_plan>& pages, const page_metrics& m,
                const std::string& name) {
  ASSERT_FALSE(pages.empty()) << name;
  // next_row holds, for each table, the index expected next across all pages, so a row repeated or
  // skipped at a page break fails.
  std::vector<std::size_t> next_row(d.tables.size(), 0);
  std::vector<bool> totals_seen(d.tables.size(), false);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto& blocks = pages[p].blocks;
    const std::string where = name + ", page " + std::to_string(p + 1);
    ASSERT_FALSE(blocks.empty()) << where << ": empty page";
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const block& b = blocks[i];
      // The 1e-9 tolerance absorbs floating-point error in the summed heights.
      EXPECT_LE(b.y + b.height, m.content_bottom() + 1e-9) << where << ": block runs into footer";
      if (i > 0) {
        EXPECT_GE(b.y, blocks[i - 1].y + blocks[i - 1].height - 1e-9) << where << ": overlap";
      }
      const block* prev = i > 0 ? &blocks[i - 1] : nullptr;
      switch (b.kind) {
        case block_kind::row:
          EXPECT_EQ(b.index, next_row[b.table]) << where << ": row out of order";
          next_row[b.table] = b.index + 1;
          // ASSERT ends the check before prev is dereferenced when a row opens the page.
          ASSERT_NE(prev, nullptr) << where << ": row opens a page without its header";
          EXPECT_TRUE(prev->kind == block_kind::row || prev->kind == block_kind::column_header)
              << where << ": row " << b.index << " not under its header";
          break;
        case block_kind::totals:
          ASSERT_NE(prev, nullptr) << where << ": totals open a page";
          // no_data counts as the last row of an empty table that has totals.
          EXPECT_TRUE(prev->kind == block_kind::row || prev->kind == block_kind::no_data)
              << where << ": totals not with the last row";
          EXPECT_EQ(next_row[b.table], d.tables[b.table].rows.size()) << where;
          totals_seen[b.table] = true;
          break;
        case block_kind::column_header:
        case block_kind::section_title:
          ASSERT_LT(i + 1, blocks.size()) << where << ": header ends the page";
          if (b.kind == block_kind::section_title) {
            EXPECT_EQ(blocks[i + 1].kind, block_kind::column_header) << where;
            // A title is marked continued exactly when some row of its table has already been
            // placed, that is, on every repeat after the table's first page.
            EXPECT_EQ(b.continued, next_row[b.table] > 0) << where;
          } else {
            EXPECT_TRUE(blocks[i + 1].kind == block_kind::row ||
                        blocks[i + 1].kind == block_kind::no_data)
                << where << ": header without a row under it";
          }
          break;
        case block_kind::document_header:
          EXPECT_EQ(p, 0u) << where;
          EXPECT_EQ(i, 0u) << where;
          break;
        default:
          break;
      }
    }
  }
  for (std::size_t t = 0; t < d.tables.size(); ++t) {
    EXPECT_EQ(next_row[t], d.tables[t].rows.size()) << name << ": rows lost in table " << t;
    EXPECT_EQ(totals_seen[t], !d.tables[t].totals.empty()) << name << ": totals of table " << t;
  }
}

TEST(page_plan, tables_of_every_length_keep_their_rules) {
  // Every count from 0 to 160 rows is tried, so the end of the table meets a page break at each
  // offset on a page, with and without totals and title.
  for (std::size_t rows = 0; rows <= 160; ++rows)
    for (bool totals : {false, true})
      for (bool title : {false, true}) {
        document d;
        // Four cards make two summary lines in portrait (three per line), which pushes the first
        // table lower on page one.
        d.summary.assign(4, {"Recette", "1 FCFA"});
        d.tables.push_back(make_table(rows, totals, title));
        const auto m = page_metrics::for_document(d);
        check_plan(d, plan_pages(d, m), m,
                   std::to_string(rows) + " rows, totals " + std::to_string(totals) + ", title " +
                       std::to_string(title));
      }
}

TEST(page_plan, several_tables_and_many_summary_cards) {
  // 0 cards make no line, 1 and 3 make one, 4 make two and 7 make three. 60 cards make 20 lines of
  // 48 points, which runs past the first page.
  for (std::size_t cards : {0u, 1u, 3u, 4u, 7u, 60u}) {
    document d;
    d.summary.assign(cards, {"Recette", "1 FCFA"});
    // The mix covers a long titled table with totals, an empty titled table without totals, an
    // untitled table with totals, and a one-row table with totals.
    d.tables = {make_table(45, true, true), make_table(0, false, true), make_table(90, true, false),
                make_table(1, true, true)};
    const auto m = page_metrics::for_document(d);
    const auto pages = plan_pages(d, m);
    check_plan(d, pages, m, std::to_string(cards) + " cards");

    std::size_t lines = 0;
    for (const auto& p : pages)
      for (const auto& b : p.blocks)
        if (b.kind == block_kind::summary_line) {
          EXPECT_EQ(b.index, lines) << cards << " cards";
          ++lines;
        }
    // The number of summary lines must equal the ceiling of the card count divided by the cards
    // per line.
    EXPECT_EQ(lines, (cards + m.cards_per_line() - 1) / m.cards_per_line()) << cards << " cards";
  }
}

TEST(page_plan, a_document_without_tables_is_one_page) {
  document d;
  const auto pages = plan_pages(d, page_metrics::for_document(d));
  ASSERT_EQ(pages.size(), 1u);
  // With no summary and no tables, the only block is the document header.
  EXPECT_EQ(pages[0].blocks.size(), 1u);
}

TEST(page_plan, more_than_seven_columns_turn_the_page) {
  for (std::size_t columns : {1u, 7u, 8u, 12u}) {
    document d;
    // The first table has two columns, so only the second decides orientation: 7 columns stay
    // portrait and 8 turn landscape.
    d.tables = {make_table(1, false, false, 2), make_table(1, false, false, columns)};
    const auto m = page_metrics::for_document(d);
    EXPECT_EQ(m.width > m.height, columns > 7) << columns << " columns";
  }
}

TEST(page_plan, landscape_lines_hold_more_summary_cards) {
  document portrait;
  document landscape;
  landscape.tables = {make_table(1, false, false, 8)};
  // The default metrics give 3 cards per line in portrait and 4 in landscape.
  EXPECT_GT(page_metrics::for_document(landscape).cards_per_line(),
            page_metrics::for_document(portrait).cards_per_line());
}

}  // namespace
}  // namespace tankora::reports
