/*
 * Sends one form-encoded POST through libcurl and returns what came back as an http_result. A
 * transport failure fills error. Any HTTP answer, including 4xx and 5xx, leaves error empty and
 * sets status and body. libcurl's global state is set up once per process; after that, each call
 * builds and frees its own easy handle and header list. collect is the write callback that appends
 * response chunks to the result's body.
 */
#include "identity/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "identity/text.h"

namespace tankora::identity {
namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  // Token answers are small; a huge one is not a provider speaking.
  if (out->size() + size * count > (1U << 20)) return 0;
  out->append(data, size * count);
  return size * count;
}

}  // namespace

http_result post_form(const std::string& url, const std::map<std::string, std::string>& fields) {
  static std::once_flag once;
  // call_once keeps concurrent first calls from running the global init twice.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  http_result result;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    result.error = "could not start the HTTP client";
    return result;
  }
  std::string body;
  for (const auto& [name, value] : fields) {
    // std::map iterates in key order, so {b: "2", a: "1"} is sent as a=1&b=2, each side
    // URL-encoded.
    if (!body.empty()) body += '&';
    body += url_encode(name) + "=" + url_encode(value);
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, "Accept: application/json"), curl_slist_free_all);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Only http and https URLs are accepted; any other scheme fails in curl_easy_perform.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // libcurl does not copy POSTFIELDS, so body must stay alive until curl_easy_perform returns.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
  // Without NOSIGNAL, libcurl may use signals for timeouts, which is unsuitable in a threaded
  // server.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    result.error = curl_easy_strerror(rc);
    return result;
  }
  // The status is read only after a completed exchange, so it stays 0 whenever error is set.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  return result;
}

}  // namespace tankora::identity
