#pragma once
// Expected failures are values: a result holds either a value or the text that
// explains the failure (the text is what the page or the user finally sees).
#include <string>
#include <utility>
#include <variant>

namespace tankora {

struct failure {
  std::string text;
};

template <class T>
class result {
 public:
  result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  result(failure f) : state_(std::in_place_index<1>, std::move(f)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).text; }

 private:
  std::variant<T, failure> state_;
};

// For steps that succeed without a value.
struct done {};

}  // namespace tankora
