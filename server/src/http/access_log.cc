/*
 * Builds one access-log line from the method, the target's path without its query, the status, the
 * byte count and the elapsed time in milliseconds with one decimal, so 1500 µs prints as 1.5ms.
 */
#include "http/access_log.h"

#include <cstdio>

#include "http/url.h"

namespace tankora::http {

std::string access_line(std::string_view method, std::string_view target, int status,
                        std::size_t bytes, std::chrono::microseconds elapsed) {
  std::string line(method);
  line += ' ';
  line += split_target(target).path;
  char tail[64];
  std::snprintf(tail, sizeof tail, " %d %zuB %.1fms", status, bytes,
                static_cast<double>(elapsed.count()) / 1000.0);
  line += tail;
  return line;
}

}  // namespace tankora::http
