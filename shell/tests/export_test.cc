// The shift report export as a station manager meets it in the desktop
// program: the real server with the demo organization and the built client
// pages, the program's window on that server as its production origin, the
// "Export PDF" button of the shifts list, and the GTK save dialog. The file
// on disk must be the PDF itself, decoded from the Base64 the page handed over.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>

#include <boost/json.hpp>

#include "app_context.h"
#include "application.h"
#include "gtk_wait.h"
#include "page_set.h"
#include "server_process.h"
#include "temp_dir.h"
#include "xvfb_display.h"

namespace tankora {
namespace {

using namespace testing;
using namespace std::chrono_literals;

constexpr const char* test_identifier = "com.tankora.export-test";
constexpr const char* export_button = "[data-testid=\"shift-export-pdf\"]";

std::filesystem::path pages_folder() {
  const char* chosen = std::getenv("TANKORA_PAGES");
  return chosen != nullptr && *chosen != '\0' ? chosen : TANKORA_BUILT_PAGES;
}

std::filesystem::path server_binary() {
  const char* chosen = std::getenv("TANKORA_SERVER_BIN");
  return chosen != nullptr && *chosen != '\0' ? chosen : TANKORA_SERVER;
}

std::string js_string(const std::string& text) {
  return boost::json::serialize(boost::json::string(text));
}

std::string page_state(WebKitWebView* view) {
  return run_script(view,
                    "return location.pathname + ' | ' + "
                    "document.body.innerText.replace(/\\s+/g, ' ').slice(0, 400);")
      .json;
}

// A PDF as written by a sound save: the header first, the end-of-file marker
// last (a line end may follow it).
bool looks_like_whole_pdf(const std::string& bytes) {
  static const std::regex tail(R"(%%EOF\r?\n?$)");
  return bytes.starts_with("%PDF-") && std::regex_search(bytes, tail);
}

std::string pdf_text(const std::filesystem::path& file) {
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = -1;
  std::string path = file.string();
  std::array<gchar*, 6> argv{const_cast<gchar*>("pdftotext"), const_cast<gchar*>("-enc"),
                             const_cast<gchar*>("UTF-8"),     path.data(),
                             const_cast<gchar*>("-"),         nullptr};
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                nullptr, &out, &err, &status, nullptr);
  std::string text = ran && g_spawn_check_wait_status(status, nullptr) && out != nullptr ? out : "";
  if (!ran) ADD_FAILURE() << "pdftotext could not run: run scripts/install-deps.sh";
  if (ran && text.empty()) ADD_FAILURE() << "pdftotext failed: " << (err != nullptr ? err : "");
  g_free(out);
  g_free(err);
  return text;
}

class ShiftReportExport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(pages_folder() / "index.html")) {
      GTEST_SKIP() << pages_folder().string()
                   << "/index.html is missing: build the client pages first (npm run build)";
    }
    try {
      server_ = std::make_unique<server_process>(server_binary(), pages_folder());
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
    app_settings settings = built_settings();
    settings.identifier = test_identifier;
    settings.production_origin = server_->origin();
    settings.service_origin = server_->origin();
    auto context = build_context(settings, embedded_pages());
    ASSERT_TRUE(context.ok()) << context.error();
    app_ = std::make_unique<application>(std::move(context).value());
    auto ready = app_->setup();
    ASSERT_TRUE(ready.ok()) << ready.error();
    ASSERT_TRUE(wait_for_load(view(), server_->origin() + "/"));
  }

  // The window goes before the server it shows.
  void TearDown() override {
    app_.reset();
    server_.reset();
  }

  WebKitWebView* view() const { return app_->window()->web_view(); }

  // The identity endpoint sets the session cookie in the window's own cookie
  // store; the page's identity client takes it from there after a reload.
  void sign_in(const std::string& role) {
    const auto& account = server_->account(role);
    const auto answer =
        run_script(view(),
                   "const r = await fetch('/auth/v1/sign-ins', {method: 'POST', "
                   "  headers: {'Content-Type': 'application/json'}, "
                   "  body: JSON.stringify({identifier: " +
                       js_string(account.email) + ", password: " + js_string(account.password) +
                       "})});"
                       "return r.status;");
    ASSERT_TRUE(answer.ok) << answer.error;
    ASSERT_EQ(answer.json, "200") << "sign-in refused for the demo " << role;
  }

  void open(const std::string& path) {
    const std::string uri = server_->origin() + path;
    webkit_web_view_load_uri(view(), uri.c_str());
    ASSERT_TRUE(wait_for_load(view(), uri))
        << "did not load " << uri << "; the window shows " << page_state(view());
  }

  // "missing", "disabled" or "ready".
  std::string export_button_state() {
    return run_script(view(), std::string("const b = document.querySelector('") + export_button +
                                  "');"
                                  "return !b ? 'missing' : b.disabled ? 'disabled' : 'ready';")
        .json;
  }

  // Clicks "Export PDF", answers the save dialog with target and waits until
  // the page has finished the export. The name the dialog suggested comes
  // back; nothing when no dialog opened.
  std::optional<std::string> export_to(const std::filesystem::path& target) {
    if (!pump_until([&] { return export_button_state() == "\"ready\""; }, 30s)) {
      ADD_FAILURE() << "the export button never became ready; the page shows: "
                    << page_state(view());
      return std::nullopt;
    }
    const auto clicked = run_script(
        view(), std::string("document.querySelector('") + export_button + "').click(); return 1;");
    EXPECT_TRUE(clicked.ok) << clicked.error;

    GtkWindow* dialog = wait_for_window(GTK_TYPE_FILE_CHOOSER_DIALOG, {}, 30s);
    if (dialog == nullptr) {
      ADD_FAILURE() << "no save dialog opened; the page shows: " << page_state(view());
      return std::nullopt;
    }
    EXPECT_TRUE(gtk_window_get_modal(dialog));
    EXPECT_EQ(gtk_window_get_transient_for(dialog), app_->window()->window());
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    std::string suggested = name != nullptr ? name : "";
    g_free(name);
    gtk_file_chooser_set_current_folder(chooser, target.parent_path().c_str());
    gtk_file_chooser_set_current_name(chooser, target.filename().c_str());
    pump_for(100ms);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

    // The button comes back once the page's save promise has settled.
    EXPECT_TRUE(pump_until([&] { return export_button_state() == "\"ready\""; }, 30s))
        << "the export did not finish; the page shows: " << page_state(view());
    return suggested;
  }

  std::unique_ptr<server_process> server_;
  std::unique_ptr<application> app_;
};

TEST_F(ShiftReportExport, PdfIsSavedDecodedThroughTheSaveDialogAndReplacedOnTheSecondExport) {
  sign_in("station_manager");
  open("/dashboard/shifts");
  temp_dir out;
  const auto target = out / "quarts.pdf";

  const auto suggested = export_to(target);
  ASSERT_TRUE(suggested.has_value());
  EXPECT_TRUE(std::regex_match(
      *suggested, std::regex(R"(rapport-des-quarts_\d{4}-\d{2}-\d{2}_\d{4}-\d{2}-\d{2}\.pdf)")))
      << "suggested: " << *suggested;
  ASSERT_TRUE(std::filesystem::exists(target)) << "nothing was written";
  const std::string first = read_bytes(target);
  EXPECT_TRUE(looks_like_whole_pdf(first)) << "not a PDF, starts with: " << first.substr(0, 40);
  const std::string text = pdf_text(target);
  EXPECT_NE(text.find("Rapport des quarts"), std::string::npos) << text;
  EXPECT_NE(text.find("Total"), std::string::npos) << text;
  EXPECT_NE(text.find("FCFA"), std::string::npos) << text;

  // Longer than any report: a save that does not truncate leaves its tail behind.
  const std::string stale(4 * 1024 * 1024, 'x');
  write_bytes(target, stale);
  ASSERT_TRUE(export_to(target).has_value());
  const std::string second = read_bytes(target);
  EXPECT_LT(second.size(), stale.size()) << "the old content was not replaced";
  EXPECT_TRUE(looks_like_whole_pdf(second)) << "not a PDF, starts with: " << second.substr(0, 40);
  EXPECT_NE(pdf_text(target).find("Rapport des quarts"), std::string::npos);
}

int run_all(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Keep WebKit and GTK out of the user's home; no session bus here.
  temp_dir home;
  use_private_home(home.path());
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  std::unique_ptr<xvfb_display> display;
  try {
    display = std::make_unique<xvfb_display>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shell_export_test: cannot start the X server: %s\n", e.what());
    return 1;
  }
  setenv("DISPLAY", display->name().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "shell_export_test: GTK cannot open display %s\n",
                 display->name().c_str());
    return 1;
  }
  return RUN_ALL_TESTS();
}

}  // namespace
}  // namespace tankora

int main(int argc, char** argv) { return tankora::run_all(argc, argv); }
