#pragma once
// The station family's procedures, registered by procedures.cc. Each reads its
// input, checks it, and answers; shapes are listed in procedures.h.
#include <boost/json/value.hpp>

#include "rpc/procedure.h"

namespace tankora::domain::stations::handlers {

using answer = rpc::result<boost::json::value>;

answer list(rpc::context& ctx, rpc::input& in);
answer get_by_id(rpc::context& ctx, rpc::input& in);

answer create(rpc::context& ctx, rpc::input& in);
answer update(rpc::context& ctx, rpc::input& in);
answer deactivate(rpc::context& ctx, rpc::input& in);

answer add_tank(rpc::context& ctx, rpc::input& in);
answer update_tank(rpc::context& ctx, rpc::input& in);
answer delete_tank(rpc::context& ctx, rpc::input& in);
answer add_pump(rpc::context& ctx, rpc::input& in);
answer update_pump(rpc::context& ctx, rpc::input& in);
answer delete_pump(rpc::context& ctx, rpc::input& in);
answer add_nozzle(rpc::context& ctx, rpc::input& in);
answer update_nozzle(rpc::context& ctx, rpc::input& in);
answer delete_nozzle(rpc::context& ctx, rpc::input& in);

}  // namespace tankora::domain::stations::handlers
