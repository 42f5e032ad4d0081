/*
 * Runs an HTTP server on a free loopback port. Its single handler serves pages from a map of paths
 * that page() fills, and it keeps the body of each POST to /report. The constructor registers
 * handle for every path, with this object as user data. It then starts listening and reads the
 * chosen port back to build origin_. Requests are dispatched from the GLib main context, so
 * reports only grow while the test iterates that loop.
 */
#include "test_server.h"

#include <stdexcept>

namespace tankora::testing {

test_server::test_server() : server_(soup_server_new(nullptr, nullptr)) {
  soup_server_add_handler(server_, nullptr, handle, this, nullptr);
  GError* error = nullptr;
  // Port 0 lets the system choose a free port. A failure to listen becomes an exception carrying
  // GLib's message, after the error has been freed.
  if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    const std::string why = error->message;
    g_error_free(error);
    throw std::runtime_error("test server: " + why);
  }
  GSList* uris = soup_server_get_uris(server_);
  // The port is only known after listening, so it is read back from the first URI the server
  // reports.
  const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  origin_ = "http://127.0.0.1:" + std::to_string(port);
}

test_server::~test_server() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

void test_server::page(const std::string& path, std::string html, std::string content_policy) {
  // Registering a path again replaces both its HTML and its policy.
  pages_[path] = page_entry{std::move(html), std::move(content_policy)};
}

void test_server::handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                         gpointer self) {
  auto* server = static_cast<test_server*>(self);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  // Any page may read these responses, so only a content security policy can
  // stop a page from reaching this server.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  const std::string method = soup_server_message_get_method(message);
  if (method == "POST" && std::string(path) == "/report") {
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    GBytes* bytes = soup_message_body_flatten(body);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // The body is copied with its explicit size, so embedded zero bytes are kept. A null data
    // pointer, as from an empty body, becomes an empty string of size 0.
    server->reports_.emplace_back(data != nullptr ? data : "", size);
    g_bytes_unref(bytes);
    soup_server_message_set_status(message, 204, nullptr);
    return;
  }
  // Only exact path matches count. Any other path gets a 404 with no body.
  const auto it = server->pages_.find(path);
  if (it == server->pages_.end()) {
    soup_server_message_set_status(message, 404, nullptr);
    return;
  }
  // An empty policy means the response carries no Content-Security-Policy header at all.
  if (!it->second.content_policy.empty()) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                it->second.content_policy.c_str());
  }
  soup_server_message_set_status(message, 200, nullptr);
  // SOUP_MEMORY_COPY makes libsoup keep its own copy, so a later page() call that replaces this
  // entry cannot touch a response still being sent.
  soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY,
                                   it->second.html.data(), it->second.html.size());
}

}  // namespace tankora::testing
