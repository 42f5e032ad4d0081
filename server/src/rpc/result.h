#pragma once
// result<T>: a value or an rpc::error. Procedures and the helpers they call
// return these instead of throwing for every expected refusal.
#include <cassert>
#include <utility>
#include <variant>

#include "rpc/error.h"

namespace tankora::rpc {

template <class T>
class [[nodiscard]] result {
 public:
  result(T value)
      : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  result(rpc::error e)
      : v_(std::in_place_index<1>, std::move(e)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const rpc::error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, rpc::error> v_;
};

// For operations that give nothing back but may be refused.
struct done {};
using status = result<done>;
inline status ok() { return done{}; }

}  // namespace tankora::rpc

// Returns the error of `expr` (a result) from the enclosing function.
#define TANKORA_TRY(expr)                                                               \
  do {                                                                                  \
    if (auto&& tankora_try_r_ = (expr); !tankora_try_r_) return tankora_try_r_.error(); \
  } while (false)
