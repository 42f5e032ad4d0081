/*
 * Tests the base64 encoder and the export file-name builder against fixed expected strings: the
 * standard alphabet with "=" padding, output with no line breaks for large input, and names that
 * join a cleaned report name, both dates and an extension.
 */
#include "reports/export_file.h"

#include <gtest/gtest.h>

namespace tankora::reports {
namespace {

using namespace std::chrono;

TEST(export_file, base64_standard_alphabet_with_padding) {
  struct b64_case {
    std::string bytes;
    std::string text;
  };
  // RFC 4648 section 10, and bytes that use "+" and "/".
  const std::vector<b64_case> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\xbf", 3), "+/+/"},
      {std::string("%PDF-\0\x01", 7), "JVBERi0AAQ=="},
  };
  for (const auto& c : cases) EXPECT_EQ(to_base64(c.bytes), c.text) << c.text;
}

TEST(export_file, base64_of_a_large_buffer_has_no_line_breaks) {
  const std::string bytes(100000, '\x7f');
  const std::string text = to_base64(bytes);
  // Each group of up to three bytes becomes four characters: 100000 bytes give (100002 / 3) * 4 =
  // 33334 * 4 = 133336 characters.
  EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST(export_file, file_names_name_the_report_and_period) {
  const year_month_day from{year{2026}, November, day{16}};
  const year_month_day to{year{2026}, December, day{6}};
  struct name_case {
    std::string report;
    std::string extension;
    std::string name;
  };
  // The expected names turn each ".", "/", "\", space and non-ASCII byte into "-":
  // "../../etc/passwd" starts with six dashes, and "é" is two UTF-8 bytes, so it gives two.
  const std::vector<name_case> cases = {
      {"shift-report", "pdf", "shift-report_2026-11-16_2026-12-06.pdf"},
      {"rapport_quarts", "csv", "rapport_quarts_2026-11-16_2026-12-06.csv"},
      {"../../etc/passwd", "csv", "------etc-passwd_2026-11-16_2026-12-06.csv"},
      {"a b\\c", "p/df", "a-b-c_2026-11-16_2026-12-06.p-df"},
      {"écart", "csv", "--cart_2026-11-16_2026-12-06.csv"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(export_file_name(c.report, from, to, c.extension), c.name) << c.report;
}

}  // namespace
}  // namespace tankora::reports
