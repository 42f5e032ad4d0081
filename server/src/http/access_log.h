#pragma once
// The access log's line for one exchange (written at debug level only).
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace tankora::http {

// "GET /trpc/me.get 200 123B 4.2ms". The query string is never part of it:
// /trpc inputs may hold personal data and /auth links carry one-time tickets.
// Header values (Authorization, Cookie) never reach this function.
std::string access_line(std::string_view method, std::string_view target, int status,
                        std::size_t bytes, std::chrono::microseconds elapsed);

}  // namespace tankora::http
