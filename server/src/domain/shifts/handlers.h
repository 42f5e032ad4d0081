#pragma once
// The shift family's procedures, registered by procedures.cc; shapes and
// rules in procedures.h.
#include <boost/json/value.hpp>
#include <cstdint>

#include "rpc/procedure.h"

namespace tankora::domain::shifts::handlers {

using answer = rpc::result<boost::json::value>;

answer open(rpc::context& ctx, rpc::input& in);
answer close(rpc::context& ctx, rpc::input& in);
answer list(rpc::context& ctx, rpc::input& in);
answer get_by_id(rpc::context& ctx, rpc::input& in);
answer correct(rpc::context& ctx, rpc::input& in);

// Meter indices beyond a billion litres are typing errors, and keeping
// below them keeps every sum of millilitres far from overflow.
inline constexpr double max_index_litres = 1e9;
// The same for amounts of money.
inline constexpr std::int64_t max_amount = 1'000'000'000'000;

}  // namespace tankora::domain::shifts::handlers
