/*
 * Answers requests under the program's own URI scheme from the embedded page set. The registration
 * hands WebKit a heap-allocated record holding a pointer to the page set and the policy origins.
 * For each request, serve unescapes the path, resolves it to a page file, decompresses it and
 * hands the bytes to WebKit as a memory stream. Any failure along the way ends the request with a
 * not-found error that names the path. HTML responses also carry a content security policy built
 * with the file's own inline hashes.
 */
#include "page_scheme.h"

#include <memory>
#include <string>

#include "tankora.h"

namespace tankora {
namespace {

struct scheme_data {
  const page_set* pages;
  policy_origins origins;
};

void finish_not_found(WebKitURISchemeRequest* request, const char* path) {
  GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s not found", path);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto* data = static_cast<const scheme_data*>(user_data);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  // The unescaped path belongs to the unique_ptr and is released with g_free; a null result means
  // the escapes could not be decoded, and the request ends at once.
  std::unique_ptr<char, decltype(&g_free)> path(
      g_uri_unescape_string(raw_path != nullptr ? raw_path : "/", nullptr), g_free);
  if (!path) return finish_not_found(request, "(undecodable path)");

  const page_file* file = data->pages->resolve(path.get());
  if (file == nullptr) return finish_not_found(request, path.get());
  auto bytes = decompress(*file);
  if (!bytes) return finish_not_found(request, path.get());

  const auto size = static_cast<gint64>(bytes->size());
  // The string moves to the heap so the GBytes can point at its buffer without a copy; the free
  // function deletes it when the last reference to the bytes is gone.
  auto* owned = new std::string(std::move(*bytes));
  GBytes* body = g_bytes_new_with_free_func(
      owned->data(), owned->size(), +[](gpointer p) { delete static_cast<std::string*>(p); },
      owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  g_bytes_unref(body);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  const std::string mime(file->mime_type);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (file->mime_type == "text/html") {
    const std::string policy =
        content_policy(data->origins, inline_hashes{file->script_hashes, file->style_hashes});
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  }
  // Text types and JSON get an explicit charset: "text/html" becomes "text/html; charset=utf-8",
  // while "image/png" is sent as it is.
  const std::string content_type =
      mime.starts_with("text/") || mime == "application/json" ? mime + "; charset=utf-8" : mime;
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const page_set& pages,
                          const policy_origins& origins) {
  // Freed by the destroy callback given with the registration; only the page set's address is
  // kept.
  auto* data = new scheme_data{&pages, origins};
  const std::string scheme(app_scheme);
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), serve, data,
      +[](gpointer p) { delete static_cast<scheme_data*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure, so the pages get the same powers as an https origin; CORS-enabled,
  // so their fetch() calls follow the usual cross-origin rules.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tankora
