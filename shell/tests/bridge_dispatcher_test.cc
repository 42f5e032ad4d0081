/*
 * Checks the command table and the reply object against the JSON envelopes the page receives. The
 * answers type collects every envelope its replies produce, so a test can compare the whole
 * sequence, including refusals, thrown exceptions and replies dropped without an answer. The last
 * test runs parse_bridge_call on well-formed and malformed relay messages.
 */
#include "bridge_dispatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "bridge_message.h"

namespace tankora {
namespace {

struct answers {
  std::vector<std::string> envelopes;
  // The callback captures this, so every reply must be answered or dropped while the answers
  // object still exists.
  bridge_reply reply() {
    return bridge_reply(
        [this](result<boost::json::value> r) { envelopes.push_back(reply_envelope(r)); });
  }
};

TEST(BridgeDispatcher, RunsTheNamedHandlerAndRefusesOthers) {
  bridge_dispatcher table;
  ASSERT_TRUE(table.add("echo", [](const boost::json::object& args, const bridge_reply& reply) {
    reply.resolve(args.contains("v") ? args.at("v") : nullptr);
  }));
  // The duplicate is refused and the first handler stays, as the echo dispatches below show.
  EXPECT_FALSE(table.add("echo", [](const boost::json::object&, const bridge_reply&) {}))
      << "a second handler under the same name";
  ASSERT_TRUE(table.add("throws", [](const boost::json::object&, const bridge_reply&) {
    throw std::runtime_error("disk on fire");
  }));

  answers a;
  table.dispatch("echo", boost::json::parse(R"({"v":[1,"x"]})").as_object(), a.reply());
  // The arguments are empty, so there is no "v" and the echo answers null.
  table.dispatch("echo", {}, a.reply());
  table.dispatch("unknown", {}, a.reply());
  // The exception does not escape dispatch; its message appears in the failure text after the
  // command name.
  table.dispatch("throws", {}, a.reply());
  const std::vector<std::string> expected = {
      R"({"ok":true,"value":[1,"x"]})",
      R"({"ok":true,"value":null})",
      R"({"ok":false,"error":"command unknown not found"})",
      R"({"ok":false,"error":"command throws failed: disk on fire"})",
  };
  EXPECT_EQ(a.envelopes, expected);
}

TEST(BridgeDispatcher, EachCallIsAnsweredExactlyOnce) {
  answers a;
  std::optional<bridge_reply> kept;
  {
    bridge_reply reply = a.reply();
    reply.resolve(1);
    // Only the first answer counts; the later resolve and reject add no envelope.
    reply.resolve(2);
    reply.reject("late");
  }
  {
    // Dropped without an answer: the page must not wait forever.
    bridge_reply reply = a.reply();
  }
  {
    // Held by a pending dialog: no answer until it is used.
    kept.emplace(a.reply());
  }
  // There are two envelopes so far: the first resolve and the dropped reply's default failure. The
  // kept reply has not answered yet.
  ASSERT_EQ(a.envelopes.size(), 2u);
  kept->reject("cancelled dialog failed");
  const std::vector<std::string> expected = {
      R"({"ok":true,"value":1})",
      R"({"ok":false,"error":"command ended without an answer"})",
      R"({"ok":false,"error":"cancelled dialog failed"})",
  };
  EXPECT_EQ(a.envelopes, expected);
}

TEST(BridgeMessage, ParsesWhatTheRelaySends) {
  const auto call =
      parse_bridge_call(R"({"origin":"tankora://localhost","name":"save_file","args":{"a":1}})");
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call.value().origin, "tankora://localhost");
  EXPECT_EQ(call.value().name, "save_file");
  EXPECT_EQ(boost::json::serialize(call.value().args), R"({"a":1})");

  struct test_case {
    const char* json;
    const char* error;
  };
  const test_case cases[] = {
      {"not json", "malformed bridge message"},
      {R"(["origin","name"])", "malformed bridge message"},
      {R"({"name":"message","args":{}})", "malformed bridge message"},
      {R"({"origin":"x","name":7})", "malformed bridge message"},
      {R"({"origin":"x","name":"message","args":"text"})", "command arguments must be an object"},
      {R"({"origin":"x","name":"message","args":[1]})", "command arguments must be an object"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_bridge_call(c.json);
    ASSERT_FALSE(parsed.ok()) << c.json;
    EXPECT_EQ(parsed.error(), c.error) << c.json;
  }
  // A null args field counts as no arguments, not as a wrong type.
  const auto no_args = parse_bridge_call(R"({"origin":"x","name":"message","args":null})");
  ASSERT_TRUE(no_args.ok());
  EXPECT_TRUE(no_args.value().args.empty());
}

}  // namespace
}  // namespace tankora
