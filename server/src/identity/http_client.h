#pragma once
// One outgoing HTTP request (libcurl), for the providers' token endpoints.
#include <map>
#include <string>

namespace tankora::identity {

struct http_result {
  long status = 0;  // 0 when no answer came
  std::string body;
  std::string error;  // empty on a transport success
};

// POSTs `fields` as application/x-www-form-urlencoded and waits at most 20 s.
http_result post_form(const std::string& url, const std::map<std::string, std::string>& fields);

}  // namespace tankora::identity
