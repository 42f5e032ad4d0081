/*
 * Reads typed fields from a command's JSON argument object and records the first fault as a
 * message naming the key and the command. Each getter returns an empty value on a fault, so
 * callers can read every field and then check ok() once before using them.
 */
#include "args_reader.h"

namespace tankora {
namespace {

// Names a JSON kind for the fault text; int64, uint64 and double all read as "a number".
std::string_view kind_of(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      return "null";
    case boost::json::kind::bool_:
      return "a boolean";
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
      return "a number";
    case boost::json::kind::string:
      return "a string";
    case boost::json::kind::array:
      return "an array";
    case boost::json::kind::object:
      return "an object";
  }
  // Reached only for a kind value outside the listed cases.
  return "a value";
}

}  // namespace

void args_reader::fail(std::string_view key, std::string_view fault) {
  // Later faults are dropped, so the message names the first bad key.
  if (error_) return;
  error_ = "invalid args `" + std::string(key) + "` for command `" + command_ +
           "`: " + std::string(fault);
}

const boost::json::value* args_reader::find(std::string_view key, bool required) {
  const auto* v = args_.if_contains(key);
  // A required key set to null is returned and then fails its type check with "got null". An
  // optional key that is null or absent gives nothing and records no fault.
  if (v == nullptr || (!required && v->is_null())) {
    if (required) fail(key, "missing required key " + std::string(key));
    return nullptr;
  }
  return v;
}

std::string args_reader::required_string(std::string_view key) {
  const auto* v = find(key, true);
  if (v == nullptr) return {};
  if (!v->is_string()) {
    fail(key, "expected a string, got " + std::string(kind_of(*v)));
    return {};
  }
  return std::string(v->get_string());
}

bool args_reader::required_bool(std::string_view key) {
  const auto* v = find(key, true);
  if (v == nullptr) return false;
  if (!v->is_bool()) {
    fail(key, "expected a boolean, got " + std::string(kind_of(*v)));
    return false;
  }
  return v->get_bool();
}

std::optional<std::string> args_reader::optional_string(std::string_view key) {
  const auto* v = find(key, false);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) {
    fail(key, "expected a string, got " + std::string(kind_of(*v)));
    return std::nullopt;
  }
  return std::string(v->get_string());
}

std::optional<bool> args_reader::optional_bool(std::string_view key) {
  const auto* v = find(key, false);
  if (v == nullptr) return std::nullopt;
  if (!v->is_bool()) {
    fail(key, "expected a boolean, got " + std::string(kind_of(*v)));
    return std::nullopt;
  }
  return v->get_bool();
}

}  // namespace tankora
