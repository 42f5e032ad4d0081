/*
 * Checks the report formatters and language parsing against tables of expected strings in both
 * languages. Each case lists the French and English text side by side. The narrow and plain
 * no-break spaces are built from named strings, so the invisible characters are explicit. The
 * cases cover zero, digit-group boundaries, negative values up to the int64 minimum,
 * half-centilitre rounding in both directions, and UTC offsets that move a time across midnight.
 */
#include "reports/format.h"

#include <gtest/gtest.h>

#include <limits>

namespace tankora::reports {
namespace {

using namespace std::chrono;

// What Intl "fr-FR" puts between digit groups, and the no-break space before a unit.
const std::string nnbsp = "\u202F";
const std::string nbsp = "\u00A0";

TEST(format, fcfa_in_both_languages) {
  struct fcfa_case {
    std::int64_t amount;
    std::string fr;
    std::string en;
  };
  // 999 and 1000 sit on either side of the first group boundary. The int64 minimum shows that
  // taking the magnitude does not overflow.
  const std::vector<fcfa_case> cases = {
      {1234567, "1" + nnbsp + "234" + nnbsp + "567" + nbsp + "FCFA", "1,234,567 FCFA"},
      {0, "0" + nbsp + "FCFA", "0 FCFA"},
      {-5000, "-5" + nnbsp + "000" + nbsp + "FCFA", "-5,000 FCFA"},
      {999, "999" + nbsp + "FCFA", "999 FCFA"},
      {1000, "1" + nnbsp + "000" + nbsp + "FCFA", "1,000 FCFA"},
      {100000, "100" + nnbsp + "000" + nbsp + "FCFA", "100,000 FCFA"},
      {-999999, "-999" + nnbsp + "999" + nbsp + "FCFA", "-999,999 FCFA"},
      {std::numeric_limits<std::int64_t>::min(),
       "-9" + nnbsp + "223" + nnbsp + "372" + nnbsp + "036" + nnbsp + "854" + nnbsp + "775" +
           nnbsp + "808" + nbsp + "FCFA",
       "-9,223,372,036,854,775,808 FCFA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_fcfa(c.amount, language::fr), c.fr) << c.amount;
    EXPECT_EQ(format_fcfa(c.amount, language::en), c.en) << c.amount;
  }
}

TEST(format, integer_without_unit) {
  EXPECT_EQ(format_integer(1234567, language::fr), "1" + nnbsp + "234" + nnbsp + "567");
  EXPECT_EQ(format_integer(-12, language::en), "-12");
}

TEST(format, litres_from_millilitres) {
  struct litre_case {
    std::int64_t ml;
    std::string fr;
    std::string en;
  };
  // 5 ml and -5 ml are half a centilitre and round away from zero. 999995 ml rounds to 100000 cl
  // and carries into the whole litres. -4 ml must not produce a negative zero.
  const std::vector<litre_case> cases = {
      {1234500, "1" + nnbsp + "234,50" + nbsp + "L", "1,234.50 L"},
      {0, "0,00" + nbsp + "L", "0.00 L"},
      {5, "0,01" + nbsp + "L", "0.01 L"},  // half a centilitre rounds up
      {4, "0,00" + nbsp + "L", "0.00 L"},
      {-4, "0,00" + nbsp + "L", "0.00 L"},    // no "-0,00"
      {-5, "-0,01" + nbsp + "L", "-0.01 L"},  // half away from zero
      {-1234567, "-1" + nnbsp + "234,57" + nbsp + "L", "-1,234.57 L"},
      {999995, "1" + nnbsp + "000,00" + nbsp + "L", "1,000.00 L"},
      {50000, "50,00" + nbsp + "L", "50.00 L"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_litres(c.ml, language::fr), c.fr) << c.ml;
    EXPECT_EQ(format_litres(c.ml, language::en), c.en) << c.ml;
  }
}

TEST(format, dates_and_periods) {
  const year_month_day from{year{2026}, November, day{16}};
  const year_month_day to{year{2026}, December, day{6}};
  EXPECT_EQ(format_date(from, language::fr), "16/11/2026");
  // Single-digit days and months are zero-padded, so 6 December reads "12/06" in English.
  EXPECT_EQ(format_date(to, language::en), "12/06/2026");
  EXPECT_EQ(format_period(from, to, language::fr), "16/11/2026 \u2013 06/12/2026");
  EXPECT_EQ(format_period(from, to, language::en), "11/16/2026 \u2013 12/06/2026");
}

TEST(format, date_time_in_both_languages_and_offsets) {
  struct time_case {
    const char* name;
    sys_time<milliseconds> t;
    minutes offset;
    std::string fr;
    std::string en;
  };
  const auto day = sys_days{year{2026} / December / 16};
  // The morning case carries 45 s and 999 ms to show that seconds are dropped, not rounded. The
  // last two cases cross midnight with offsets of +60 and -60 minutes.
  const std::vector<time_case> cases = {
      {"morning", day + 9h + 19min + 45s + 999ms, 0min, "16/12/2026 09:19", "12/16/2026, 09:19 AM"},
      {"midnight", day, 0min, "16/12/2026 00:00", "12/16/2026, 12:00 AM"},
      {"noon", day + 12h, 0min, "16/12/2026 12:00", "12/16/2026, 12:00 PM"},
      {"evening", day + 23h + 59min, 0min, "16/12/2026 23:59", "12/16/2026, 11:59 PM"},
      {"offset crosses midnight", day + 23h + 30min, 60min, "17/12/2026 00:30",
       "12/17/2026, 12:30 AM"},
      {"negative offset", day + 30min, -60min, "15/12/2026 23:30", "12/15/2026, 11:30 PM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_date_time(c.t, language::fr, c.offset), c.fr) << c.name;
    EXPECT_EQ(format_date_time(c.t, language::en, c.offset), c.en) << c.name;
  }
}

TEST(format, language_codes) {
  EXPECT_EQ(parse_language("en"), language::en);
  // Only the exact lowercase "en" gives English. Upper case, a region suffix, another language and
  // the empty code all fall back to French.
  for (const char* code : {"fr", "", "EN", "de", "en-US"})
    EXPECT_EQ(parse_language(code), language::fr) << code;
}

}  // namespace
}  // namespace tankora::reports
