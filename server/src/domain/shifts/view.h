#pragma once
// Shifts as the pages read them (shapes in procedures.h), limited to the
// caller's organization and station scope.
#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "rpc/access.h"
#include "rpc/input.h"
#include "storage/database.h"

namespace tankora::domain::shifts {

// The full shift, or nullopt when it is unknown, another organization's or
// outside the caller's stations.
std::optional<boost::json::object> shift_detail(storage::session& s, const rpc::caller& who,
                                                std::string_view id);

// {items, total}, newest first; `status` filters on one status code.
boost::json::object shift_page(storage::session& s, const rpc::caller& who,
                               const std::optional<std::string>& status, rpc::page_request page);

// The station of a shift the caller may see, or nullopt as shift_detail.
std::optional<std::string> visible_shift_station(storage::session& s, const rpc::caller& who,
                                                 std::string_view id);

// "First Last" from an account's names; nullopt when it has neither.
std::optional<std::string> person_name(const std::optional<std::string>& first,
                                       const std::optional<std::string>& last);

}  // namespace tankora::domain::shifts
