/*
 * Turns URLs into origin strings using GLib's GUri. parse copies the text to get a NUL-terminated
 * string and wraps the result in a unique_ptr that unrefs it. origin_string lowercases the scheme
 * and host, brackets IPv6 hosts and appends the port only when it differs from the scheme's
 * default. parse_web_origin accepts only bare http(s) origins; origin_of accepts any URL with a
 * host.
 */
#include "origin.h"

#include <glib.h>

#include <memory>

namespace tankora {
namespace {

struct uri_deleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using uri_ptr = std::unique_ptr<GUri, uri_deleter>;

uri_ptr parse(std::string_view text) {
  const std::string copy(text);
  return uri_ptr(g_uri_parse(copy.c_str(), G_URI_FLAGS_NONE, nullptr));
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = g_ascii_tolower(c);
  return out;
}

// -1 for other schemes, so any positive port is kept for them.
int default_port(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return -1;
}

std::string origin_string(GUri* uri) {
  const std::string scheme = lower(g_uri_get_scheme(uri));
  std::string host = lower(g_uri_get_host(uri));
  // GUri hands IPv6 literals back without their brackets.
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  std::string origin = scheme + "://" + host;
  const int port = g_uri_get_port(uri);
  if (port > 0 && port != default_port(scheme)) origin += ":" + std::to_string(port);
  return origin;
}

}  // namespace

std::optional<std::string> parse_web_origin(std::string_view text) {
  // GLib would accept embedded NULs cut short by c_str(); refuse them outright.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const uri_ptr uri = parse(text);
  if (!uri) return std::nullopt;
  const std::string scheme = lower(g_uri_get_scheme(uri.get()));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  // An absent or empty host is refused.
  if (host == nullptr || *host == '\0') return std::nullopt;
  if (g_uri_get_userinfo(uri.get()) != nullptr) return std::nullopt;
  const std::string_view path = g_uri_get_path(uri.get());
  if (!path.empty() && path != "/") return std::nullopt;
  if (g_uri_get_query(uri.get()) != nullptr || g_uri_get_fragment(uri.get()) != nullptr) {
    return std::nullopt;
  }
  return origin_string(uri.get());
}

std::optional<std::string> origin_of(std::string_view uri_text) {
  // Embedded NULs are refused here as well, on the same grounds as in parse_web_origin.
  if (uri_text.find('\0') != std::string_view::npos) return std::nullopt;
  const uri_ptr uri = parse(uri_text);
  if (!uri) return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  // URLs without a host, such as file URLs with an empty authority, give nothing.
  if (host == nullptr || *host == '\0') return std::nullopt;
  return origin_string(uri.get());
}

}  // namespace tankora
