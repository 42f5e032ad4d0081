/*
 * Routes each HTTP exchange by its path: /trpc goes to the procedures service, /auth to the
 * identity service, and everything else to the in-memory page set. handle wraps the chosen branch
 * so any exception becomes a plain 500, then finish adds the security headers; payload_too_large
 * and unreadable answer requests rejected before routing and also end in finish. Procedure errors
 * produced here use the dispatcher's JSON error shape, one element per batched path, so clients
 * read them like service errors. Page answers point at the set's stored bytes instead of copying
 * them.
 */
#include "http/router.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <cctype>
#include <exception>
#include <utility>

#include "http/url.h"

namespace tankora::http {
namespace {

// Matches on whole segments: "/trpc" and "/trpc/a" are under "/trpc", "/trpcx" is not.
bool under(std::string_view path, std::string_view prefix) {
  return path == prefix ||
         (path.starts_with(prefix) && path.size() > prefix.size() && path[prefix.size()] == '/');
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Trims spaces and tabs only.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool has_header(const header_list& headers, std::string_view name) {
  return std::ranges::any_of(headers, [&](const auto& h) { return iequals(h.first, name); });
}

// The token of "Authorization: Bearer <token>"; the scheme is case-insensitive.
std::optional<std::string_view> bearer_token(std::string_view authorization) {
  // "Bearer abc" and "bearer<tab>abc" give "abc"; "Bearer", "Bearerabc" and "Bearer " give
  // nothing, and the call then goes without a token.
  authorization = trim(authorization);
  constexpr std::string_view scheme = "bearer";
  if (authorization.size() <= scheme.size() ||
      !iequals(authorization.substr(0, scheme.size()), scheme) ||
      (authorization[scheme.size()] != ' ' && authorization[scheme.size()] != '\t'))
    return std::nullopt;
  auto token = trim(authorization.substr(scheme.size()));
  if (token.empty()) return std::nullopt;
  return token;
}

// An error the HTTP layer gives itself, in the dispatcher's wire form.
struct wire_error {
  int number;
  std::string_view symbol;
  int status;
};
// Each pairs the dispatcher's numeric code and symbol with the HTTP status the answer is sent
// under.
constexpr wire_error bad_request{-32600, "BAD_REQUEST", 400};
constexpr wire_error method_not_supported{-32005, "METHOD_NOT_SUPPORTED", 405};
constexpr wire_error payload_too_large_error{-32013, "PAYLOAD_TOO_LARGE", 413};
constexpr wire_error internal_error{-32603, "INTERNAL_SERVER_ERROR", 500};

response json_answer(int status, std::string body) {
  response out;
  out.status = status;
  out.headers.emplace_back("Content-Type", "application/json");
  // Procedure answers and errors are never stored by caches.
  out.headers.emplace_back("Cache-Control", "no-store");
  out.body = std::move(body);
  return out;
}

// One error element per call of the batch (a single element without batch=1),
// each naming its procedure path.
response error_elements(std::string_view paths, bool batch, const wire_error& e,
                        std::string_view message) {
  // Each element has the shape {"error": {code, message, data: {code, httpStatus, path}}}.
  auto element = [&](std::string_view path) {
    boost::json::object data{{"code", e.symbol}, {"httpStatus", e.status}, {"path", path}};
    boost::json::object error{{"code", e.number}, {"message", message}, {"data", std::move(data)}};
    return boost::json::object{{"error", std::move(error)}};
  };
  // Without batch=1 the whole paths string is one element, even when it holds commas.
  if (!batch) return json_answer(e.status, boost::json::serialize(element(paths)));
  boost::json::array elements;
  // The do-while yields at least one element, so an empty path list still gets one error with an
  // empty path; "a,b" gives two, for a then b.
  do {
    auto comma = paths.find(',');
    elements.emplace_back(element(paths.substr(0, comma)));
    paths = comma == std::string_view::npos ? std::string_view{} : paths.substr(comma + 1);
  } while (!paths.empty());
  return json_answer(e.status, boost::json::serialize(elements));
}

response text_answer(int status, std::string_view text) {
  response out;
  out.status = status;
  out.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
  out.headers.emplace_back("Cache-Control", "no-store");
  out.body = text;
  return out;
}

// The paths of a /trpc target ("a,b") and whether it asks for a batch.
struct procedure_target {
  std::optional<std::string> paths;  // nullopt: malformed escape
  std::vector<query_param> params;
  bool batch = false;
};

procedure_target read_procedure_target(std::string_view target) {
  auto parts = split_target(target);
  // Drops "/trpc" and one slash: "/trpc/a,b?batch=1" gives raw "a,b". Both callers only come here
  // for paths under /trpc.
  std::string_view raw = parts.path.substr(std::string_view("/trpc").size());
  if (raw.starts_with('/')) raw.remove_prefix(1);
  procedure_target out;
  out.paths = percent_decode(raw, false);
  out.params = parse_query(parts.query);
  const query_param* batch = find_param(out.params, "batch");
  // Only the exact value 1 turns batching on.
  out.batch = batch && batch->value == "1";
  return out;
}

constexpr std::string_view not_built_text =
    "Tankora: the web client has not been built yet.\n"
    "Run `make build` in the source folder, then restart tankora-server.\n";

}  // namespace

router::router(handlers services, std::shared_ptr<const page_set> pages, bool https)
    : services_(std::move(services)), pages_(std::move(pages)), https_(https) {}

response router::handle(const request& r) const {
  response out;
  try {
    std::string_view path = split_target(r.target).path;
    if (under(path, "/trpc"))
      out = procedures(r);
    else if (under(path, "/auth"))
      out = identity(r);
    else
      out = pages(r);
  } catch (const std::exception&) {
    // The services promise not to throw; if one does, the caller still gets an
    // answer and the connection stays usable.
    out = text_answer(500, "Internal server error\n");
  }
  // finish runs after the catch, so the 500 answer gets the security headers too.
  finish(out);
  return out;
}

response router::procedures(const request& r) const {
  auto target = read_procedure_target(r.target);
  std::string_view paths = target.paths ? std::string_view{*target.paths} : std::string_view{};
  bool head = r.method == "HEAD";
  // The method is checked before the decoded path, so a bad method with a malformed path gets a
  // 405 naming an empty path.
  if (r.method != "GET" && !head && r.method != "POST") {
    auto out = error_elements(paths, target.batch, method_not_supported,
                              "Procedures are called with GET (queries) or POST (mutations)");
    out.headers.emplace_back("Allow", "GET, HEAD, POST");
    return out;
  }
  if (!target.paths)
    return error_elements(paths, target.batch, bad_request, "path: malformed percent-encoding");

  rpc::http_call call;
  call.is_post = r.method == "POST";
  call.paths = paths;
  call.batch = target.batch;
  // GET and HEAD carry input in the query, POST in the body; without an input parameter call.input
  // is left untouched.
  if (!call.is_post) {
    if (const query_param* input = find_param(target.params, "input")) {
      if (!input->well_formed)
        return error_elements(paths, target.batch, bad_request,
                              "input: malformed percent-encoding");
      call.input = input->value;
    }
  } else {
    call.body = r.body;
  }
  // A malformed or absent Authorization header gives no token; the service decides what that
  // means.
  call.bearer_token = bearer_token(r.authorization);

  response out;
  try {
    // The service's status and JSON body pass through unchanged.
    auto answer = services_.procedures(call);
    out = json_answer(answer.status, std::move(answer.body));
  } catch (const std::exception&) {
    out = error_elements(paths, target.batch, internal_error, "Internal server error");
  }
  // HEAD reaches the service like GET; the flag tells the writer to drop the body.
  out.head = head;
  return out;
}

response router::identity(const request& r) const {
  auto parts = split_target(r.target);
  // The identity service gets path and query split apart plus the cookie, content type, origin and
  // remote address; it has no try of its own here, so a throw falls to handle's 500.
  identity::http_request call{
      r.method, std::string(parts.path), std::string(parts.query), r.body, r.cookie, r.content_type,
      r.origin, r.remote_address};
  auto answer = services_.identity(call);
  response out;
  out.status = answer.status;
  out.headers.emplace_back("Content-Type", answer.content_type);
  for (auto& cookie : answer.set_cookies) out.headers.emplace_back("Set-Cookie", std::move(cookie));
  for (auto& header : answer.headers) out.headers.push_back(std::move(header));
  // Answers about a session must never be kept by a shared cache.
  if (!has_header(out.headers, "Cache-Control"))
    out.headers.emplace_back("Cache-Control", "no-store");
  // HTML answers without their own policy get the page policy with no script hashes, so script-src
  // holds only 'self'.
  if (answer.content_type.starts_with("text/html") &&
      !has_header(out.headers, "Content-Security-Policy"))
    out.headers.emplace_back("Content-Security-Policy", content_security_policy({}));
  out.body = std::move(answer.body);
  out.head = r.method == "HEAD";
  return out;
}

response router::pages(const request& r) const {
  bool head = r.method == "HEAD";
  // Pages answer only GET and HEAD.
  if (r.method != "GET" && !head) {
    auto out = text_answer(405, "Method not allowed\n");
    out.headers.emplace_back("Allow", "GET, HEAD");
    return out;
  }
  auto found = pages_->resolve(split_target(r.target).path);
  if (found.kind == page_set::outcome::missing) {
    auto out = text_answer(404, "Not found\n");
    out.head = head;
    return out;
  }
  // The not-built answer is plain text sent with status 200, telling how to build the client.
  if (found.kind == page_set::outcome::not_built) {
    auto out = text_answer(200, not_built_text);
    out.head = head;
    return out;
  }

  const page& p = *found.found;
  bool has_br = p.has(coding::br);
  bool has_gzip = p.has(coding::gzip);
  // choose_coding picks from Accept-Encoding among the forms this page keeps.
  coding c = choose_coding(r.accept_encoding, has_br, has_gzip);
  response out;
  out.head = head;
  out.headers.emplace_back("Cache-Control", p.cache_control);
  // The ETag names the chosen form, while matches below accepts any form's tag, so a client
  // revalidating under another coding still gets a 304.
  out.headers.emplace_back("ETag", p.etag(c));
  // Vary is sent only when a compressed form exists; otherwise every client gets the same bytes.
  if (has_br || has_gzip) out.headers.emplace_back("Vary", "Accept-Encoding");
  if (p.html()) out.headers.emplace_back("Content-Security-Policy", p.csp);
  // The 304 keeps Cache-Control, ETag, Vary and the CSP but carries no Content-Type or body.
  if (!r.if_none_match.empty() && p.matches(r.if_none_match)) {
    out.status = 304;
    out.not_modified = true;
    return out;
  }
  out.headers.emplace_back("Content-Type", p.content_type);
  if (c != coding::identity) out.headers.emplace_back("Content-Encoding", coding_name(c));
  auto bytes = p.form(c);
  // cached_body points into the page held by the set; body_owner is set only for the Brotli form,
  // which refine may replace while the answer is written.
  out.cached_body = bytes.bytes;
  out.body_owner = std::move(bytes.owner);
  return out;
}

response router::payload_too_large(std::string_view target) const {
  response out;
  // Oversized procedure calls get the JSON error shape with their paths, like any other procedure
  // error; everything else gets plain text.
  if (under(split_target(target).path, "/trpc")) {
    auto t = read_procedure_target(target);
    out = error_elements(t.paths ? std::string_view{*t.paths} : std::string_view{}, t.batch,
                         payload_too_large_error, "The request body is too large");
  } else {
    out = text_answer(413, "Payload too large\n");
  }
  finish(out);
  return out;
}

response router::unreadable(int status) const {
  auto out =
      text_answer(status, status == 431 ? "Request header fields too large\n" : "Bad request\n");
  finish(out);
  return out;
}

// handle, payload_too_large and unreadable each call this once on the answer they return.
void router::finish(response& out) const { add_security_headers(out.headers, https_); }

}  // namespace tankora::http
