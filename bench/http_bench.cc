// The HTTP layer's per-request work without sockets: routing a page request
// through the in-memory page set, and the parsing every /trpc call goes through.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "http/content_coding.h"
#include "http/router.h"
#include "http/url.h"

namespace {
namespace fs = std::filesystem;
using namespace tankora;

// Builds the page set once for the whole run. The static lambda writes an index page and a
// 20000-line script into a temporary folder, loads them and then deletes the folder, so the loaded
// set must hold the content itself.
std::shared_ptr<http::page_set> sample_pages() {
  static auto pages = [] {
    auto dir = fs::temp_directory_path() / "tankora-http-bench";
    fs::create_directories(dir / "assets");
    std::ofstream(dir / "index.html")
        << "<!doctype html><script>document.documentElement.classList.add('light')</script>"
           "<div id=root></div>";
    std::string script;
    for (int i = 0; i < 20000; ++i) script += "export const v" + std::to_string(i) + " = 1;\n";
    std::ofstream(dir / "assets/index-1a2b3c.js") << script;
    auto set = http::page_set::load(dir, 5);
    fs::remove_all(dir);
    return set;
  }();
  return pages;
}

// The router and the request are built outside the timed loop, so each iteration measures only
// handle(). The request's header offers all four codings.
void route_page(benchmark::State& state, const char* target) {
  http::router router(http::handlers{}, sample_pages(), false);
  http::request r;
  r.method = "GET";
  r.target = target;
  r.accept_encoding = "gzip, deflate, br, zstd";
  for (auto _ : state) benchmark::DoNotOptimize(router.handle(r));
}
BENCHMARK_CAPTURE(route_page, app_shell, "/");
// A path with no file of its own in the set, unlike the other two targets.
BENCHMARK_CAPTURE(route_page, client_route, "/dashboard/shifts/abc");
BENCHMARK_CAPTURE(route_page, asset, "/assets/index-1a2b3c.js");

void procedure_target(benchmark::State& state) {
  // What the client sends for a batch of three queries.
  std::string query =
      "batch=1&input=%7B%220%22%3A%7B%22limit%22%3A50%2C%22offset%22%3A0%7D%2C%222%22%3A%7B%22"
      "stationId%22%3A%22k3v9x2m4q8w7e6r5t1y0%22%7D%7D";
  // Each iteration parses the whole query string and then looks up one parameter.
  for (auto _ : state) {
    auto params = http::parse_query(query);
    benchmark::DoNotOptimize(http::find_param(params, "input"));
  }
}
BENCHMARK(procedure_target);

void accept_encoding(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(http::choose_coding("gzip, deflate, br, zstd", true, true));
}
BENCHMARK(accept_encoding);

}  // namespace
