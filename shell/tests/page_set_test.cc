/*
 * Checks the compiled-in page set against the fixture folder: every file present and decompressing
 * to the same bytes, recorded inline-block hashes and MIME type, request-path resolution, and
 * refusal of damaged compressed data.
 */
#include "page_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "html_inline.h"
#include "temp_dir.h"

namespace tankora {
namespace {

namespace fs = std::filesystem;
// The fixture folder's location comes from the build as the TANKORA_FIXTURE_PAGES macro.
const fs::path fixture = TANKORA_FIXTURE_PAGES;

TEST(PageSet, CarriesEveryFileOfTheFolderByteForByte) {
  const page_set& pages = embedded_pages();
  std::set<std::string> on_disk;
  for (const auto& item : fs::recursive_directory_iterator(fixture)) {
    if (!item.is_regular_file()) continue;
    // Relative paths in generic form use forward slashes, matching the keys the set is looked up
    // by.
    const std::string path = fs::relative(item.path(), fixture).generic_string();
    on_disk.insert(path);
    const page_file* file = pages.find(path);
    // ASSERT ends the test at the first missing file, so decompress is never called on nullptr.
    ASSERT_NE(file, nullptr) << path;
    const auto bytes = decompress(*file);
    ASSERT_TRUE(bytes.has_value()) << path;
    EXPECT_EQ(*bytes, testing::read_bytes(item.path())) << path;
  }
  std::set<std::string> embedded;
  for (const auto& f : pages.files()) embedded.emplace(f.path);
  // Comparing both sets also catches embedded files that are not on disk.
  EXPECT_EQ(embedded, on_disk);
}

TEST(PageSet, RecordsTheHashesOfEachPagesInlineBlocks) {
  const page_file* index = embedded_pages().find("index.html");
  ASSERT_NE(index, nullptr);
  const auto html = testing::read_bytes(fixture / "index.html");
  // The fixture has one inline script (plus a commented-out one and a src one)
  // and one inline style.
  ASSERT_EQ(index->script_hashes.size(), 1u);
  ASSERT_EQ(index->style_hashes.size(), 1u);
  // The hash must match the block's exact text, so any whitespace change in the fixture changes
  // it.
  EXPECT_EQ(index->script_hashes[0], tools::sha256_source("window.inlineScriptRan = true;"));
  EXPECT_EQ(index->style_hashes[0], tools::sha256_source("body { font-family: sans-serif; }"));
  EXPECT_EQ(index->mime_type, "text/html");
  const page_file* about = embedded_pages().find("about/index.html");
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->script_hashes.empty());
}

TEST(PageSet, ResolvesRequestPaths) {
  struct test_case {
    const char* request;
    const char* file;  // nullptr: not found
  };
  // An empty path or "/" gives index.html and a folder with or without a trailing slash gives its
  // index.html; unknown client routes fall back to index.html, but unknown asset names such as .js
  // or .ico give nullptr, as do paths that climb out with "..".
  const test_case cases[] = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/index.html", "index.html"},
      {"/assets/app.js", "assets/app.js"},
      {"/about", "about/index.html"},
      {"/about/", "about/index.html"},
      {"/empty.txt", "empty.txt"},
      // Client routes are answered by the client's router in index.html.
      {"/dashboard/shifts", "index.html"},
      {"/login/two-factor", "index.html"},
      // Missing assets are not.
      {"/assets/missing.js", nullptr},
      {"/favicon.ico", nullptr},
      // Nothing outside the set can be named.
      {"/../CMakeLists.txt", nullptr},
      {"/assets/../../etc/passwd.txt", nullptr},
  };
  for (const auto& c : cases) {
    const page_file* file = embedded_pages().resolve(c.request);
    if (c.file == nullptr) {
      EXPECT_EQ(file, nullptr) << c.request << " gave " << (file ? file->path : "");
    } else {
      ASSERT_NE(file, nullptr) << c.request;
      EXPECT_EQ(file->path, c.file) << c.request;
    }
  }
}

TEST(PageSet, ADamagedStreamIsReportedNotReturned) {
  const page_file* app = embedded_pages().find("assets/app.js");
  ASSERT_NE(app, nullptr);
  page_file damaged = *app;
  // Cutting the stream in half must make decompression fail rather than return partial bytes.
  damaged.compressed = damaged.compressed.substr(0, damaged.compressed.size() / 2);
  EXPECT_FALSE(decompress(damaged).has_value());
  page_file wrong_size = *app;
  // A recorded size one byte off must be refused even though the stream itself is intact.
  wrong_size.size += 1;
  EXPECT_FALSE(decompress(wrong_size).has_value());
}

}  // namespace
}  // namespace tankora
