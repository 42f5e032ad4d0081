#pragma once
// A tiny HTTP server on 127.0.0.1 (libsoup, on the GTK main loop) that stands
// in for the production origin, or for a foreign one. Pages are registered by
// path; POSTs to /report are kept for the test to read.
#include <libsoup/soup.h>

#include <map>
#include <string>
#include <vector>

namespace tankora::testing {

class test_server {
 public:
  test_server();
  ~test_server();
  test_server(const test_server&) = delete;
  test_server& operator=(const test_server&) = delete;

  const std::string& origin() const { return origin_; }  // "http://127.0.0.1:PORT"
  void page(const std::string& path, std::string html, std::string content_policy = {});
  const std::vector<std::string>& reports() const { return reports_; }

 private:
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                     gpointer self);

  SoupServer* server_;
  std::string origin_;
  struct page_entry {
    std::string html;
    std::string content_policy;
  };
  std::map<std::string, page_entry> pages_;
  std::vector<std::string> reports_;
};

}  // namespace tankora::testing
