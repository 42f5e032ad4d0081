/*
 * Tests to_pdf end to end. Each test writes the bytes into a scratch folder and reads them back
 * with poppler-utils: pdftotext for the page text, pdfinfo for metadata, and pdftoppm for a grey
 * raster of a page. shift_report builds a French or English document whose totals are known in
 * advance. The expected page count comes from plan_pages with page_metrics::for_document, so each
 * test checks the renderer against the plan rather than a fixed number. Text is compared after
 * no-break spaces are made plain.
 */
#include "reports/pdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "reports/format.h"
#include "reports/page_plan.h"

namespace tankora::reports {
namespace {

using namespace std::chrono;

// Runs a poppler-utils command on the PDF in a scratch folder and gives its output.
class pdf_file {
 public:
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern string becomes the created
  // folder's path. On failure it throws before dir_ is set, and no destructor runs for a
  // constructor that threw.
  explicit pdf_file(const std::string& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "reports_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ / "report.pdf";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before any command reads it.
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  // remove_all deletes the PDF and its folder together, so each test leaves nothing behind.
  ~pdf_file() { std::filesystem::remove_all(dir_); }

  // pdftotext -layout: pages are separated by form feeds.
  std::vector<std::string> pages() const {
    // The path is single-quoted for the shell, and "-" sends the text to standard output.
    const std::string text = run("pdftotext -layout -enc UTF-8 '" + path_.string() + "' -");
    std::vector<std::string> out;
    std::size_t start = 0;
    // Only text ending in a form feed counts as a page, so whatever follows the last form feed is
    // dropped, and text with no form feed gives no pages.
    for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
      out.push_back(text.substr(start, ff - start));
    return out;
  }

  // Page `page` (from 1) rasterised at 72 dpi in grey: one pixel per point.
  struct raster {
    int width = 0;
    int height = 0;
    std::string pixels;  // row by row, 0 black to 255 white
    // Pixels are stored as chars, and the cast reads them as 0 to 255 instead of possibly negative
    // values.
    int at(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]); }
  };
  raster gray_page(int page) const {
    const std::string p = std::to_string(page);
    // -f and -l limit rendering to the one page. The command names no output file, so the grey
    // image is read from standard output.
    const std::string pgm =
        run("pdftoppm -r 72 -gray -f " + p + " -l " + p + " '" + path_.string() + "'");
    raster r;
    int max = 0;
    int used = 0;
    // %n records how many characters the header used and is not counted as a conversion, hence the
    // comparison with 3.
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &r.width, &r.height, &max, &used) != 3)
      throw std::runtime_error("not a PGM image");
    // The + 1 skips the single whitespace byte between the maximum value and the pixel data.
    r.pixels = pgm.substr(std::size_t(used) + 1);
    // A width × height mismatch means truncated or extra data, which would make at() read the
    // wrong pixels.
    if (r.pixels.size() != std::size_t(r.width) * std::size_t(r.height))
      throw std::runtime_error("short PGM image");
    return r;
  }

  // One field of pdfinfo, e.g. "Pages", trimmed.
  std::string info(const std::string& field) const {
    const std::string text = run("pdfinfo -isodates '" + path_.string() + "'");
    // The text is prefixed with a newline so a field on the first line also matches at a line
    // start, and "Pages:" cannot match inside "Page size:".
    const std::string key = "\n" + field + ":";
    const std::size_t at = ("\n" + text).find(key);
    if (at == std::string::npos) return "";
    // at indexes the prefixed text, which is one character ahead of text, so the - 1 lands just
    // after the colon in text. The value runs to the next newline, and leading spaces are
    // stripped. A missing field gives an empty string.
    std::size_t begin = at + key.size() - 1;
    std::size_t end = text.find('\n', begin);
    std::string value = text.substr(begin, end - begin);
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }

 private:
  // Reads all of the command's standard output. A nonzero status from pclose throws, so a failing
  // poppler tool fails the test instead of yielding partial text.
  static std::string run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("popen failed: " + command);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    if (pclose(pipe) != 0) throw std::runtime_error("command failed: " + command);
    return out;
  }

  std::filesystem::path dir_;
  std::filesystem::path path_;
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Counts non-overlapping matches because the search resumes after each one. part must not be
// empty, or the search would never advance.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

// The id is 1-based and zero-padded to four digits: index 0 gives QT-0001 and index 119 gives
// QT-0120.
std::string shift_id(std::size_t i) {
  char b[16];
  std::snprintf(b, sizeof b, "QT-%04zu", i + 1);
  return b;
}

// A shift report as the service would fill it: 120 shifts over three stations.
document shift_report(std::size_t shifts, language lang = language::fr) {
  document d;
  d.title = lang == language::fr ? "Rapport des quarts" : "Shift report";
  d.organization = "Société Pétrolière du Littoral";
  d.period = format_period(year{2026} / November / 16, year{2026} / December / 16, lang);
  d.generated_at = format_date_time(sys_days{year{2026} / December / 16} + 9h + 19min, lang);
  d.language = lang;
  d.created = sys_days{year{2026} / December / 16} + 9h + 19min + 45s;

  table t;
  t.title = lang == language::fr ? "Quarts" : "Shifts";
  t.columns = {{"Quart", align::left, 1},     {"Date", align::left, 1.2},
               {"Station", align::left, 1.6}, {"Employé", align::left, 1.6},
               {"Litres", align::right, 1.2}, {"Recette", align::right, 1.5},
               {"Écart", align::right, 1.3}};
  const char* stations[] = {"Bonabéri", "Akwa", "Deïdo"};
  std::int64_t litres = 0;
  std::int64_t revenue = 0;
  std::int64_t variance = 0;
  for (std::size_t i = 0; i < shifts; ++i) {
    // Shift i sells 100 000 + 1 250 i mL at 840 FCFA a litre, so shift 0 is 100 000 mL and 84 000
    // FCFA, shown as "100,00 L" and "84 000 FCFA".
    const std::int64_t ml = 100000 + std::int64_t(i) * 1250;
    const std::int64_t fcfa = ml * 840 / 1000;
    // Shifts 0, 9, …, 117 are each 2 500 FCFA short.
    const std::int64_t gap = i % 9 == 0 ? -2500 : 0;
    litres += ml;
    revenue += fcfa;
    variance += gap;
    // Days cycle through 1 to 28 November. Stations rotate by i % 3, so the last of 120 rows (i =
    // 119) is Deïdo.
    t.rows.push_back({shift_id(i), format_date(year{2026} / November / day(1 + i % 28), lang),
                      stations[i % 3], "Ngono Émilie", format_litres(ml, lang),
                      format_fcfa(fcfa, lang), format_fcfa(gap, lang)});
  }
  // For 120 shifts the litres total is 12 000 000 + 1 250 × 7 140 = 20 925 000 mL. Revenue is
  // exact per shift (84 000 + 1 050 i FCFA), so it sums to 10 080 000 + 1 050 × 7 140 = 17 577 000
  // FCFA.
  t.totals = {"Total",
              "",
              "",
              "",
              format_litres(litres, lang),
              format_fcfa(revenue, lang),
              format_fcfa(variance, lang)};
  d.summary = {{"Quarts", std::to_string(shifts)},
               {"Volume", format_litres(litres, lang)},
               {"Recette", format_fcfa(revenue, lang)},
               {"Écart de caisse", format_fcfa(variance, lang)}};
  d.tables.push_back(std::move(t));
  return d;
}

// pdftotext writes U+202F and U+00A0 as they are; tests compare on plain spaces.
std::string plain_spaces(std::string s) {
  // period_label puts U+00A0 before the French colon, so "Période : …" only matches after this
  // replacement.
  for (const std::string nb : {"\u202F", "\u00A0"})
    for (std::size_t at; (at = s.find(nb)) != std::string::npos;) s.replace(at, nb.size(), " ");
  return s;
}

TEST(pdf, paged_shift_report_reads_back_with_headers_totals_and_page_numbers) {
  const document d = shift_report(120);
  pdf_file pdf(to_pdf(d));
  const auto pages = pdf.pages();
  const std::size_t n = plan_pages(d, page_metrics::for_document(d)).size();
  // ASSERT stops the test here, before pages is indexed by a count it does not have.
  ASSERT_GT(n, 2u) << "120 rows should need several pages";
  ASSERT_EQ(pdf.info("Pages"), std::to_string(n));
  ASSERT_EQ(pages.size(), n);
  // 595.28 × 841.89 points is A4 portrait, since seven columns do not exceed the landscape
  // threshold.
  EXPECT_TRUE(has(pdf.info("Page size"), "595.28 x 841.89")) << pdf.info("Page size");

  std::vector<std::string> text;
  text.reserve(pages.size());
  for (const auto& p : pages) text.push_back(plain_spaces(p));
  const std::string& first = text.front();
  EXPECT_TRUE(has(first, "Rapport des quarts"));
  EXPECT_TRUE(has(first, "Société Pétrolière du Littoral"));
  EXPECT_TRUE(has(first, "Période : 16/11/2026 – 16/12/2026")) << first;
  EXPECT_TRUE(has(first, "Généré le 16/12/2026 09:19"));
  EXPECT_TRUE(has(first, "Écart de caisse"));
  EXPECT_TRUE(has(first, "QT-0001"));
  EXPECT_TRUE(has(first, "Bonabéri"));
  EXPECT_TRUE(has(first, "100,00 L"));
  EXPECT_TRUE(has(first, "84 000 FCFA"));

  std::size_t seen_rows = 0;
  for (std::size_t p = 0; p < n; ++p) {
    const std::string& page = text[p];
    const std::string where = "page " + std::to_string(p + 1);
    EXPECT_TRUE(has(page, "Page " + std::to_string(p + 1) + " / " + std::to_string(n))) << where;
    for (const char* title : {"Quart", "Station", "Employé", "Litres", "Recette", "Écart"})
      EXPECT_TRUE(has(page, title)) << where << " lacks the column " << title;
    if (p > 0) {
      EXPECT_TRUE(has(page, "Quarts (suite)")) << where;
    }
    // Counting every id on every page catches both a missing row and a repeated one. All ids have
    // the same length, so none is found inside another.
    for (std::size_t i = 0; i < 120; ++i) seen_rows += count(page, shift_id(i));
  }
  EXPECT_EQ(seen_rows, 120u) << "every shift printed once";

  // 120 rows: 100 000 mL + i × 1 250 mL each, 840 FCFA a litre, 14 of them short 2 500 FCFA.
  const std::string& last = text.back();
  EXPECT_TRUE(has(last, "QT-0120"));
  EXPECT_TRUE(has(last, "Total"));
  EXPECT_TRUE(has(last, "20 925,00 L")) << last;
  EXPECT_TRUE(has(last, "17 577 000 FCFA")) << last;
  EXPECT_TRUE(has(last, "-35 000 FCFA")) << last;
  EXPECT_TRUE(has(last, "Deïdo"));
}

TEST(pdf, metadata_names_the_report_and_dates_are_the_given_ones) {
  pdf_file pdf(to_pdf(shift_report(3)));
  EXPECT_EQ(pdf.info("Title"), "Rapport des quarts");
  EXPECT_EQ(pdf.info("Creator"), "Tankora");
  // -isodates makes pdfinfo print ISO 8601 dates, so the seconds of document::created can be
  // checked.
  EXPECT_TRUE(has(pdf.info("CreationDate"), "2026-12-16T09:19:45")) << pdf.info("CreationDate");
}

TEST(pdf, same_document_gives_the_same_bytes_from_concurrent_threads) {
  const document d = shift_report(60);
  // The reference is drawn first on this thread. Four threads then draw three times each, and each
  // thread writes only its own slot in outputs.
  const std::string expected = to_pdf(d);
  std::vector<std::string> outputs(4);
  std::vector<std::thread> threads;
  threads.reserve(outputs.size());
  for (auto& out : outputs)
    threads.emplace_back([&d, &out] {
      for (int k = 0; k < 3; ++k) out = to_pdf(d);
    });
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < outputs.size(); ++i)
    EXPECT_TRUE(outputs[i] == expected) << "thread " << i << " drew a different PDF";
}

TEST(pdf, english_labels) {
  // Two rows fit on one page. The English expectations use month-first dates, a 12-hour clock and
  // comma grouping.
  pdf_file pdf(to_pdf(shift_report(2, language::en)));
  const auto pages = pdf.pages();
  ASSERT_EQ(pages.size(), 1u);
  const std::string text = plain_spaces(pages[0]);
  EXPECT_TRUE(has(text, "Shift report"));
  EXPECT_TRUE(has(text, "Period: 11/16/2026 – 12/16/2026")) << text;
  EXPECT_TRUE(has(text, "Generated on 12/16/2026, 09:19 AM"));
  EXPECT_TRUE(has(text, "Page 1 / 1"));
  EXPECT_TRUE(has(text, "84,000 FCFA"));
}

TEST(pdf, wide_tables_turn_the_page_to_landscape) {
  document d = shift_report(5);
  auto& t = d.tables.front();
  // An eighth column passes the more-than-seven threshold. Every row and the totals get a matching
  // cell, or check_table would refuse the table.
  t.columns.push_back({"Statut"});
  for (auto& row : t.rows) row.emplace_back("Fermé");
  t.totals.emplace_back("");
  pdf_file pdf(to_pdf(d));
  // The dimensions are swapped compared with the portrait case.
  EXPECT_TRUE(has(pdf.info("Page size"), "841.89 x 595.28")) << pdf.info("Page size");
  EXPECT_TRUE(has(pdf.pages().front(), "Fermé"));
}

TEST(pdf, long_cells_stay_within_their_column) {
  document d;
  d.title = "Contrôle";
  table t;
  // The first cell is wider than the page; the second column's only text is
  // its short title, so it keeps just the room that title needs.
  t.columns = {{"Nom", align::left, 1}, {"Vide", align::left, 1}};
  std::string long_name;
  for (int i = 0; i < 4; ++i) long_name += "Station-service de Bonabéri au bord du fleuve Wouri, ";
  t.rows = {{long_name, ""}};
  d.tables.push_back(t);
  pdf_file pdf(to_pdf(d));
  // The text layer keeps the whole cell (the ellipsis stands for the rest when
  // copied), so the cut is checked on the drawn page.
  EXPECT_TRUE(has(pdf.pages().front(), "Station-service")) << pdf.pages().front();

  // Recomputes the plan to find where the row sits on page 1. It is in points, which at 72 dpi are
  // also pixels.
  const page_metrics m = page_metrics::for_document(d);
  const auto plan = plan_pages(d, m);
  const block* row = nullptr;
  for (const auto& b : plan.front().blocks)
    if (b.kind == block_kind::row) row = &b;
  ASSERT_NE(row, nullptr);
  const auto image = pdf.gray_page(1);
  // Two points in from each row edge keep the ink of neighbouring rows out of the band.
  const int top = int(row->y) + 2;
  const int bottom = int(row->y + row->height) - 2;
  const int left = int(m.margin_x);
  const int right = int(m.margin_x + m.content_width());
  // Counts dark pixels (below 128 of 255) in [x0, x1) × [y0, y1).
  auto inked = [&](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += image.at(x, y) < 128;
    return n;
  };
  EXPECT_GT(inked(left, left + 100, top, bottom), 50) << "the cell shows its start";
  // Ink 60 to 120 points left of the content's right edge shows the long cell used the room the
  // short column left free.
  EXPECT_GT(inked(right - 120, right - 60, top, bottom), 0) << "the cell fills its column";
  // The second cell of this row is empty, so any ink at the right edge would be the first cell
  // overflowing.
  EXPECT_EQ(inked(right - 20, right + 20, top, bottom), 0) << "text ran past its column";
  // The table has no totals and only this row, so any ink in the 37 points below it would be
  // wrapped text.
  EXPECT_EQ(inked(left, right, bottom + 3, bottom + 40), 0) << "text wrapped below its row";
}

TEST(pdf, odd_cell_text_is_drawn_as_plain_text) {
  document d;
  d.title = "Contrôle";
  table t;
  t.columns = {{"Nom", align::left, 1}, {"Note", align::left, 1}};
  // Each cell exercises one_line_text. The newline and the tab become spaces, the bytes 0xFF 0xFE
  // become two U+FFFD, and the NUL (kept by the explicit length 10) becomes a space. Markup-like
  // text is set as plain text and stays literal.
  t.rows = {{"ligne\nsuivante", "tab\there"},
            {std::string("bad \xff\xfe bytes"), std::string("nul\0inside", 10)},
            {"<b>pas de balise</b> & co", ""}};
  d.tables.push_back(t);
  // A table with columns but no rows is drawn with the no-data label.
  d.tables.push_back({.title = "Vide", .columns = {{"A"}, {"B"}}});
  pdf_file pdf(to_pdf(d));
  const std::string text = pdf.pages().front();
  EXPECT_TRUE(has(text, "ligne suivante")) << text;
  EXPECT_TRUE(has(text, "tab here")) << text;
  EXPECT_TRUE(has(text, "bad \uFFFD\uFFFD bytes")) << text;
  EXPECT_TRUE(has(text, "nul inside")) << text;
  EXPECT_TRUE(has(text, "<b>pas de balise</b> & co")) << text;
  EXPECT_TRUE(has(text, "Aucune donnée")) << text;
}

TEST(pdf, an_empty_document_is_one_valid_page) {
  // A default document has no title and no tables, yet still yields one page with its footer.
  pdf_file pdf(to_pdf(document{}));
  EXPECT_EQ(pdf.info("Pages"), "1");
  EXPECT_TRUE(has(pdf.pages().front(), "Page 1 / 1"));
}

TEST(pdf, malformed_tables_are_refused) {
  document d = shift_report(2);
  // This appended table is index 1, after the shift table at index 0. Its one column against a
  // two-cell row makes to_pdf throw std::invalid_argument.
  d.tables.push_back({.columns = {{"A"}}, .rows = {{"1", "2"}}});
  try {
    (void)to_pdf(d);
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_TRUE(has(e.what(), "report table 1: row 0 has 2 cells for 1 columns")) << e.what();
  }
}

}  // namespace
}  // namespace tankora::reports
