/*
 * Round-trips a table of litre values through to_millilitres, litres_value and litres_text,
 * checking the stored millilitres, whether the JSON value comes out as an integer or a double, and
 * the message text. A final check confirms that an empty optional gives JSON null.
 */
#include "domain/shifts/litres.h"

#include <gtest/gtest.h>

namespace tankora::domain::shifts {
namespace {

TEST(Litres, TravelAsNumbersAndAreKeptAsMillilitres) {
  struct row {
    double litres;
    std::int64_t millilitres;
    bool whole;
    const char* text;
  };
  const row cases[] = {
      {0, 0, true, "0"},
      {120000, 120'000'000, true, "120000"},
      {123456.789, 123'456'789, false, "123456.789"},
      {0.5, 500, false, "0.5"},
      {12.05, 12'050, false, "12.05"},
      {0.0004, 0, true, "0"},  // below half a millilitre
      {0.0005, 1, false, "0.001"},
      {-80.25, -80'250, false, "-80.25"},
  };
  for (const auto& c : cases) {
    auto ml = to_millilitres(c.litres);
    EXPECT_EQ(ml, c.millilitres) << c.litres;
    auto value = litres_value(ml);
    if (c.whole) {
      ASSERT_TRUE(value.is_int64()) << c.litres;
      // Multiplying back by 1000 checks that the integer form is in litres, not millilitres.
      EXPECT_EQ(value.as_int64() * 1000, ml) << c.litres;
    } else {
      ASSERT_TRUE(value.is_double()) << c.litres;
      EXPECT_DOUBLE_EQ(value.as_double(), static_cast<double>(ml) / 1000.0) << c.litres;
    }
    EXPECT_EQ(litres_text(ml), c.text) << c.litres;
  }
  EXPECT_TRUE(litres_value(std::optional<std::int64_t>{}).is_null());
}

}  // namespace
}  // namespace tankora::domain::shifts
