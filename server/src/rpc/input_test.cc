#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>

#include "rpc/input.h"

namespace tankora::rpc {
namespace {
namespace json = boost::json;

struct reading_case {
  const char* document;
  std::function<void(input&)> read;
  const char* expected_problem;  // nullptr: accepted
};

TEST(input_test, each_reader_names_the_field_of_the_first_problem) {
  std::vector<reading_case> cases{
      {R"({"name":"  Total Akwa  "})", [](input& in) { EXPECT_EQ(in.text("name"), "Total Akwa"); },
       nullptr},
      {R"({})", [](input& in) { in.text("name"); }, "name: is required"},
      {R"({"name":"   "})", [](input& in) { in.text("name"); }, "name: must not be empty"},
      {R"({"name":12})", [](input& in) { in.text("name"); }, "name: must be a text"},
      {R"({"name":"ééé"})", [](input& in) { in.text("name", {.max = 3}); }, nullptr},
      {R"({"name":"éééé"})", [](input& in) { in.text("name", {.max = 3}); },
       "name: must be at most 3 characters"},
      {R"({"capacity":9999})",
       [](input& in) { in.integer("capacity", {.min = 10000, .max = 100000}); },
       "capacity: must be at least 10000"},
      {R"({"capacity":12.5})", [](input& in) { in.integer("capacity"); },
       "capacity: must be a whole number"},
      {R"({"capacity":20000.0})", [](input& in) { EXPECT_EQ(in.integer("capacity"), 20000); },
       nullptr},
      {R"({"capacity":"20000"})", [](input& in) { in.integer("capacity"); },
       "capacity: must be a whole number"},
      {R"({"kind":"diesel"})",
       [](input& in) {
         in.one_of("kind", {"super", "gasoil"});
       },
       "kind: must be one of super, gasoil"},
      {R"({"at":"2026-13-01"})", [](input& in) { in.optional_instant("at"); },
       "at: must be a date and time (ISO 8601)"},
      {R"({"day":"2026-12-16T10:00:00Z"})",
       [](input& in) { EXPECT_EQ(unsigned(in.day("day").day()), 16U); }, nullptr},
      {R"({"note":null})", [](input& in) { EXPECT_FALSE(in.optional_text("note")); }, nullptr},
      {R"({"note":" "})", [](input& in) { EXPECT_FALSE(in.optional_text("note")); }, nullptr},
      {R"({"flag":"yes"})", [](input& in) { in.boolean("flag"); }, "flag: must be true or false"},
      {R"({"limit":0})", [](input& in) { in.page(); }, "limit: must be at least 1"},
      {R"({"limit":501})", [](input& in) { in.page(); }, "limit: must be at most 500"},
      {R"({"cursor":3})",
       [](input& in) {
         auto page = in.page(20);
         EXPECT_EQ(page.limit, 20);
         EXPECT_EQ(page.offset, 0);
       },
       nullptr},
      {R"({"tanks":[{"capacity":20000},{"capacity":5}]})",
       [](input& in) {
         for (auto& tank : in.objects("tanks", 1)) {
           tank.integer("capacity", {.min = 10000});
           in.absorb(tank);
         }
       },
       "tanks[1].capacity: must be at least 10000"},
      {R"({"tanks":[]})", [](input& in) { in.objects("tanks", 1); },
       "tanks: must hold at least 1 item"},
      {R"({"tanks":[3]})", [](input& in) { in.objects("tanks"); }, "tanks[0]: must be an object"},
      {R"({"profile":{"name":""}})",
       [](input& in) {
         auto profile = in.object("profile");
         profile.text("name");
         in.absorb(profile);
       },
       "profile.name: must not be empty"},
      {R"([1,2])", [](input& in) { in.text("name"); }, "input: must be an object"},
      {R"({"id":""})", [](input& in) { in.id("id"); }, "id: must be an identifier"},
      {R"({"a":"","b":5})",
       [](input& in) {
         in.text("a");
         in.text("b");
       },
       "a: must not be empty"},
  };
  for (const auto& c : cases) {
    auto document = json::parse(c.document);
    input in(&document);
    c.read(in);
    if (c.expected_problem == nullptr) {
      EXPECT_TRUE(in.ok()) << c.document << " -> " << in.error().message;
    } else {
      ASSERT_FALSE(in.ok()) << c.document;
      EXPECT_EQ(in.error().code, error_code::bad_request);
      EXPECT_EQ(in.error().message, c.expected_problem) << c.document;
    }
  }
}

TEST(input_test, missing_input_reads_as_empty_object) {
  input in(nullptr);
  EXPECT_FALSE(in.optional_text("search").has_value());
  EXPECT_EQ(in.page().limit, 50);
  EXPECT_TRUE(in.ok());
}

}  // namespace
}  // namespace tankora::rpc
