/*
 * Exercises page_set against a real folder built in the system temp directory: path resolution
 * including symbolic links and escapes, the stored headers, validators and compressed forms, the
 * not-built cases, and Brotli refinement while an earlier form is still held. Each test gets a
 * fresh tree from SetUp and loses it in TearDown.
 */
#include "http/page_set.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <stop_token>

namespace tankora::http {
namespace {
namespace fs = std::filesystem;

// Creates missing parent folders first, so callers can write nested paths directly.
void write(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

class PageSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps concurrent test processes apart, and any tree left
    // by an earlier run is removed first.
    base_ = fs::temp_directory_path() / ("tankora-pages-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    root_ = base_ / "out";
    // 20000 repeated characters make the script pack far below a tenth of its size, which a later
    // check relies on.
    script_.assign(20000, 'x');
    write(root_ / "index.html", "<html><script>a()</script><div id=root></div></html>");
    write(root_ / "assets/app-1a2b.js", "console.log('" + script_ + "');");
    // A PNG signature followed by filler: its kind is not text, so it gets no compressed forms
    // however well it would pack.
    write(root_ / "logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(500, 'p'));
    write(root_ / "docs/index.html", "<p>docs</p>");
    // At 14 bytes, no compressed form can save the more than 32 bytes worth_keeping asks for.
    write(root_ / "robots.txt", "User-agent: *\n");
    // Files outside the served folder, reachable only through the links below, must never resolve.
    write(base_ / "secret.txt", "outside");
    fs::create_directories(base_ / "secret-dir");
    write(base_ / "secret-dir/key.txt", "outside");
    fs::create_symlink(base_ / "secret.txt", root_ / "linked.txt");
    fs::create_directory_symlink(base_ / "secret-dir", root_ / "linked-dir");
    // A link whose target stays inside the folder, which must still resolve.
    fs::create_symlink(root_ / "robots.txt", root_ / "inside-link.txt");
  }
  void TearDown() override { fs::remove_all(base_); }

  fs::path base_, root_;
  std::string script_;
};

TEST_F(PageSetTest, ResolvesFilesClientRoutesAndMisses) {
  auto set = page_set::load(root_, 5);
  struct row {
    std::string_view url;
    page_set::outcome kind;
    std::string_view body_start;  // of the identity form, when found
  };
  using o = page_set::outcome;
  // Rows cover root and folder indexes, client routes, missing names with an extension, links
  // leaving the folder, and escapes written plainly, percent-encoded and inside a path; every
  // escape must come out missing.
  const row rows[] = {
      {"/", o::file, "<html>"},
      {"/index.html", o::file, "<html>"},
      {"/docs", o::file, "<p>docs"},
      {"/docs/", o::file, "<p>docs"},
      {"/robots.txt", o::file, "User-agent"},
      {"/inside-link.txt", o::file, "User-agent"},
      {"/dashboard/shifts/abc", o::app_shell, "<html>"},
      {"/assets", o::app_shell, "<html>"},
      {"/assets/missing.js", o::missing, ""},
      {"/favicon.ico", o::missing, ""},
      {"/linked.txt", o::missing, ""},
      {"/linked-dir/key.txt", o::missing, ""},
      {"/../secret.txt", o::missing, ""},
      {"/%2e%2e/secret.txt", o::missing, ""},
      {"/assets/../../secret.txt", o::missing, ""},
  };
  for (const auto& r : rows) {
    auto found = set->resolve(r.url);
    EXPECT_EQ(found.kind, r.kind) << r.url;
    // ASSERT ends the test before a null page would be read.
    if (!r.body_start.empty()) {
      ASSERT_NE(found.found, nullptr) << r.url;
      EXPECT_TRUE(found.found->body.starts_with(r.body_start)) << r.url;
    }
  }
}

TEST_F(PageSetTest, KeepsHeadersValidatorsAndCompressedForms) {
  auto set = page_set::load(root_, 5);
  const page& html = *set->resolve("/").found;
  const page& script = *set->resolve("/assets/app-1a2b.js").found;
  const page& logo = *set->resolve("/logo.png").found;
  const page& robots = *set->resolve("/robots.txt").found;

  EXPECT_EQ(html.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(html.cache_control, "no-cache");
  // The index page's one inline script is a(), so its policy must carry the digest that a_hash
  // holds in the page security tests.
  EXPECT_NE(html.csp.find("'sha256-qVpDBgj7bpq5hMAcGp3AOc79J3Y1Z4HvySTwKrWDoy4='"),
            std::string::npos);
  EXPECT_EQ(script.content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(script.cache_control, "public, max-age=31536000, immutable");
  EXPECT_FALSE(script.html());
  EXPECT_EQ(logo.content_type, "image/png");
  EXPECT_EQ(robots.cache_control, "public, max-age=3600");

  EXPECT_TRUE(script.has(coding::br) && script.has(coding::gzip));
  EXPECT_LT(script.form(coding::br).bytes.size(), script.body.size() / 10);
  EXPECT_EQ(script.form(coding::gzip).bytes, script.gzip);
  EXPECT_EQ(script.form(coding::identity).bytes, script.body);
  EXPECT_FALSE(logo.has(coding::br) || logo.has(coding::gzip)) << "images are not recompressed";
  EXPECT_FALSE(robots.has(coding::br) || robots.has(coding::gzip)) << "no gain on a tiny file";
  // Asking for a form that was not kept yields the body itself.
  EXPECT_EQ(robots.form(coding::br).bytes, robots.body) << "falls back to the identity form";

  EXPECT_NE(script.etag(coding::br), script.etag(coding::identity));
  EXPECT_NE(script.etag(coding::identity), html.etag(coding::identity));
  // matches accepts any form's tag, a list whose first entry fails, a W/ prefix and "*", but
  // neither another page's tag nor an empty value.
  EXPECT_TRUE(script.matches(script.etag(coding::gzip)));
  EXPECT_TRUE(script.matches("\"nope\", W/" + script.etag(coding::br)));
  EXPECT_TRUE(script.matches("*"));
  EXPECT_FALSE(script.matches(html.etag(coding::identity)));
  EXPECT_FALSE(script.matches(""));
}

TEST_F(PageSetTest, AFolderWithoutIndexOrAtAllIsNotBuilt) {
  // With index.html gone, the root and client routes report not_built while real files still
  // resolve.
  fs::remove(root_ / "index.html");
  auto set = page_set::load(root_, 5);
  EXPECT_EQ(set->resolve("/").kind, page_set::outcome::not_built);
  EXPECT_EQ(set->resolve("/dashboard").kind, page_set::outcome::not_built);
  EXPECT_EQ(set->resolve("/robots.txt").kind, page_set::outcome::file);

  // A folder that does not exist loads as an empty set rather than throwing.
  auto empty = page_set::load(base_ / "does-not-exist", 5);
  EXPECT_EQ(empty->size(), 0u);
  EXPECT_EQ(empty->resolve("/").kind, page_set::outcome::not_built);
}

// Decodes into a buffer of `size` bytes; out_size comes back as the decoded length, and any
// decoder error, a too-small buffer included, gives "<failed>".
std::string brotli_decompress(std::string_view packed, std::size_t size) {
  std::string out(size, '\0');
  std::size_t out_size = size;
  if (BrotliDecoderDecompress(packed.size(), reinterpret_cast<const std::uint8_t*>(packed.data()),
                              &out_size, reinterpret_cast<std::uint8_t*>(out.data())) !=
      BROTLI_DECODER_RESULT_SUCCESS)
    return "<failed>";
  out.resize(out_size);
  return out;
}

TEST_F(PageSetTest, RefiningShrinksTheBrotliFormsWhileAnswersKeepTheirBytes) {
  std::string text;
  // 3000 lines drawing on 97 distinct labels give repetitive text where quality 11 packs smaller
  // than quality 1.
  for (int i = 0; i < 3000; ++i)
    text += "export const label" + std::to_string(i % 97) + " = 'x';\n";
  write(root_ / "assets/labels.js", text);
  // Quality 1 at load leaves room for refine to find a smaller form.
  auto set = page_set::load(root_, 1);
  const page& labels = *set->resolve("/assets/labels.js").found;
  // The held page_bytes copy keeps its owner alive, as an answer being written would.
  auto quick = labels.form(coding::br);  // as an answer being written holds it

  std::stop_source stopped;
  // A stop requested before the call makes refine return at the first page.
  stopped.request_stop();
  set->refine(11, stopped.get_token());
  // Comparing owners checks that the very same string is still installed.
  EXPECT_EQ(labels.form(coding::br).owner, quick.owner) << "a stopped pass changes nothing";

  set->refine(11, std::stop_token{});
  auto refined = labels.form(coding::br);
  EXPECT_LT(refined.bytes.size(), quick.bytes.size());
  // Both the new and the held form must still decode to the original text; 16 spare bytes give the
  // decoder room beyond the exact size.
  EXPECT_EQ(brotli_decompress(refined.bytes, text.size() + 16), text);
  EXPECT_EQ(brotli_decompress(quick.bytes, text.size() + 16), text)
      << "the earlier form stays valid while someone holds it";
}

}  // namespace
}  // namespace tankora::http
