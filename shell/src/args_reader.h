#pragma once
// Reads a command's argument object by name. The first fault wins and names
// the field: "invalid args `filename` for command `save_file`: missing required
// key filename".
#include <boost/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tankora {

class args_reader {
 public:
  args_reader(const boost::json::object& args, std::string_view command)
      : args_(args), command_(command) {}

  std::string required_string(std::string_view key);
  bool required_bool(std::string_view key);
  // null and absent both read as nothing.
  std::optional<std::string> optional_string(std::string_view key);
  std::optional<bool> optional_bool(std::string_view key);

  bool ok() const { return !error_; }
  const std::string& error() const { return *error_; }

 private:
  const boost::json::value* find(std::string_view key, bool required);
  void fail(std::string_view key, std::string_view fault);

  const boost::json::object& args_;
  std::string command_;
  std::optional<std::string> error_;
};

}  // namespace tankora
