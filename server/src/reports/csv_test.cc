/*
 * Tests to_csv at three levels. One-cell tables show which fields get quoted. A full table shows
 * the titles, empty cells, a quoted title and the totals record. Malformed tables must throw
 * std::invalid_argument with a message naming the faulty row, the totals or the column.
 */
#include "reports/csv.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tankora::reports {
namespace {

// One field case: the cell put in, and its text as it must appear between the header record and
// the final CR LF.
struct field_case {
  const char* name;
  std::string cell;
  std::string written;
};

// One cell in a one-column table: the header "H" then the cell's record.
TEST(csv, fields_are_quoted_only_when_they_must_be) {
  // Semicolons, leading blanks, a leading minus and non-ASCII text stay unquoted; only a comma,
  // quote, CR or LF causes quoting.
  const std::vector<field_case> cases = {
      {"plain", "Akwa", "Akwa"},
      {"empty", "", ""},
      {"comma", "Douala, Akwa", R"("Douala, Akwa")"},
      {"quote", R"(Pompe "Nord")", R"("Pompe ""Nord""")"},
      {"lone quote", "\"", R"("""")"},
      {"line feed", "a\nb", "\"a\nb\""},
      {"carriage return", "a\rb", "\"a\rb\""},
      {"crlf", "a\r\nb", "\"a\r\nb\""},
      {"accents kept as UTF-8", "Bonabéri Écart", "Bonabéri Écart"},
      {"narrow no-break space", "1\u202F234", "1\u202F234"},
      {"leading blanks kept", "  x ", "  x "},
      {"semicolon is not a separator", "a;b", "a;b"},
      {"negative amount", "-5000", "-5000"},
  };
  for (const auto& c : cases) {
    // Designated initializers leave the title and totals empty, so the output is the header record
    // and then the single row.
    table t{.columns = {{.title = "H"}}, .rows = {{c.cell}}};
    EXPECT_EQ(to_csv(t), "H\r\n" + c.written + "\r\n") << c.name;
  }
}

TEST(csv, table_with_titles_rows_empty_cells_and_totals) {
  // The table's own title must not appear, and the comma in the third column's title forces that
  // title into quotes.
  table t{
      .title = "not written",
      .columns = {{.title = "Station"},
                  {.title = "Litres", .alignment = align::right},
                  {.title = "Note, libre"}},
      .rows = {{"Bonabéri", "1234.50", ""}, {"", "", "dit \"ok\""}},
      .totals = {"Total", "1234.50", ""},
  };
  // Empty cells leave nothing between the commas, so an empty last cell ends its record with ",".
  EXPECT_EQ(to_csv(t),
            "Station,Litres,\"Note, libre\"\r\n"
            "Bonabéri,1234.50,\r\n"
            ",,\"dit \"\"ok\"\"\"\r\n"
            "Total,1234.50,\r\n");
}

TEST(csv, header_alone_when_there_are_no_rows) {
  table t{.columns = {{.title = "A"}, {.title = "B"}}};
  // Without rows or totals, only the title record remains.
  EXPECT_EQ(to_csv(t), "A,B\r\n");
}

TEST(csv, malformed_tables_are_refused_with_the_place_named) {
  struct bad_case {
    const char* name;
    table t;
    const char* mentions;
  };
  // A zero column weight is refused too, although CSV writes no widths.
  const std::vector<bad_case> cases = {
      {"no columns", table{}, "no columns"},
      {"short row", table{.columns = {{.title = "A"}, {.title = "B"}}, .rows = {{"1", "2"}, {"1"}}},
       "row 1 has 1 cells for 2 columns"},
      {"long row", table{.columns = {{.title = "A"}}, .rows = {{"1", "2"}}},
       "row 0 has 2 cells for 1 columns"},
      {"short totals", table{.columns = {{.title = "A"}, {.title = "B"}}, .totals = {"T"}},
       "totals have 1 cells for 2 columns"},
      {"zero width", table{.columns = {{.title = "A", .width = 0}}}, "column 0 width"},
  };
  for (const auto& c : cases) {
    // Any other exception type escapes the catch and fails the test; a normal return is reported
    // by ADD_FAILURE.
    try {
      (void)to_csv(c.t);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace tankora::reports
