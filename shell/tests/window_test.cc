// Real windows under a private Xvfb: the main window, its page bridge, the
// native dialogs, save_file through the GTK save dialog, the embedded page set
// under its policy, and the log file. One application, as the program builds
// it, shown on a loopback server that plays the production origin.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <regex>

#include <boost/json.hpp>

#include "app_context.h"
#include "application.h"
#include "diagnostic_log.h"
#include "gtk_wait.h"
#include "tankora.h"
#include "temp_dir.h"
#include "test_server.h"
#include "xvfb_display.h"

namespace tankora {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Used both for the in-process application's settings and for its log folder, so the log path
// check in the log test depends on it.
constexpr const char* test_identifier = "com.tankora.window-test";

// Shared by every test of this program: GTK and the log writer are set up
// once per process.
struct shell_world {
  // Declared first, so it is destroyed after every other member; those members run with the
  // private home that run_all sets inside this folder.
  temp_dir root;
  std::unique_ptr<xvfb_display> display;
  std::unique_ptr<test_server> production;
  std::unique_ptr<test_server> foreign;
  std::unique_ptr<test_server> exporter;
  // Declared last, so it is destroyed first; run_all also resets it explicitly before clearing
  // world.
  std::unique_ptr<application> app;
  std::filesystem::path log_file;
};
// Points at run_all's local shell_world from before RUN_ALL_TESTS until it returns; tests rely on
// SetUp's assertion that it is set.
shell_world* world = nullptr;

// Looked up on each call rather than cached, so it follows whichever main window the application
// holds now.
WebKitWebView* view() { return world->app->window()->web_view(); }

// ASSERT_TRUE in a void helper only returns from this function; the calling test keeps running
// after a failed load.
void load(WebKitWebView* v, const std::string& uri) {
  webkit_web_view_load_uri(v, uri.c_str());
  ASSERT_TRUE(wait_for_load(v, uri)) << "page did not load: " << uri;
}

// Script results compared as JSON values: key order is the engine's business.
boost::json::value json(const std::string& text) {
  // Text that is not valid JSON becomes a JSON string holding it, so a mismatch still prints
  // readably instead of failing to parse.
  boost::system::error_code ec;
  auto v = boost::json::parse(text, ec);
  return ec ? boost::json::value(text) : v;
}

// Ends in a slash to match the page registered at "/" and the URI the first test reads back from
// the view.
std::string home_page() { return world->production->origin() + "/"; }

// Calls the bridge from the page; {"value": ...} or {"error": "..."}.
std::string invoke_body(const std::string& name, const std::string& args_json) {
  // name and args_json are pasted into the script unchanged, so args_json must be a JavaScript
  // expression. A rejection is returned as the raw rejected value, which is why the expected
  // outcomes show the bridge's error as a string under "error".
  return "try { return { value: await window.pageBridge.invoke('" + name + "', " + args_json +
         ") }; } catch (e) { return { error: e }; }";
}

// g_object_get hands back a newly allocated copy of the string property, which is freed here; a
// null text becomes an empty string.
std::string dialog_text(GtkWindow* dialog) {
  gchar* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

// Answers Cancel to each message box in turn until none appears within 200 ms, pumping briefly so
// each response is handled before searching again.
void close_message_dialogs() {
  while (GtkWindow* d = wait_for_window(GTK_TYPE_MESSAGE_DIALOG, {}, 200ms)) {
    gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
    pump_for(20ms);
  }
}

class MainWindow : public ::testing::Test {
 protected:
  // Each test starts on the production home page with no leftover boxes. Because the application
  // is shared, a test that closed the main window makes every later test fail here.
  void SetUp() override {
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->app->window(), nullptr) << "the main window was closed by an earlier test";
    close_message_dialogs();
    load(view(), home_page());
  }
  // Clears boxes that a failed test left open, so they are not counted by the next test.
  void TearDown() override { close_message_dialogs(); }
};

TEST_F(MainWindow, ShowsTheProductionOriginWithTitleSizeAndLimits) {
  GtkWindow* window = world->app->window()->window();
  EXPECT_STREQ(gtk_window_get_title(window), "Tankora");
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), home_page())
      << "the window shows the production origin, not the embedded pages";

  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  EXPECT_EQ(width, 1400);
  EXPECT_EQ(height, 900);
  int x = 0;
  int y = 0;
  gtk_window_get_position(window, &x, &y);
  // On the 1920 x 1080 screen, centring gives x = (1920 - 1400) / 2 = 260 and y = (1080 - 900) / 2
  // = 90, within a tolerance of 2 pixels.
  EXPECT_NEAR(x, (1920 - 1400) / 2, 2) << "centred on the 1920 x 1080 screen";
  EXPECT_NEAR(y, (1080 - 900) / 2, 2);

  struct test_case {
    int ask_width, ask_height, want_width, want_height;
  };
  // Each dimension is clamped to a minimum of 1024 x 700 on its own; for example, asking 1023 x
  // 1200 gives 1024 x 1200. The last case puts the window back to its start size for later tests.
  const test_case cases[] = {
      {600, 400, 1024, 700},     // both below the minimum
      {1023, 1200, 1024, 1200},  // width one short
      {1200, 699, 1200, 700},    // height one short
      {1600, 1000, 1600, 1000},  // larger than the start size is fine
      {1400, 900, 1400, 900},
  };
  for (const auto& c : cases) {
    gtk_window_resize(window, c.ask_width, c.ask_height);
    // Resizing goes through the X server and is not immediate, so the size is polled while the
    // loop is pumped, for up to 3 s per case.
    const bool settled = pump_until(
        [&] {
          gtk_window_get_size(window, &width, &height);
          return width == c.want_width && height == c.want_height;
        },
        3s);
    EXPECT_TRUE(settled) << "asked " << c.ask_width << "x" << c.ask_height << ", got " << width
                         << "x" << height;
  }
  // Checks the size of the X window itself, not only the size GTK reports.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  EXPECT_GE(gdk_window_get_width(gdk), 1024);
  EXPECT_GE(gdk_window_get_height(gdk), 700);
}

TEST_F(MainWindow, BridgeAnswersKnownCommandsAndRefusesOthers) {
  EXPECT_EQ(run_script(view(), "return typeof window.pageBridge.invoke;").json, "\"function\"");
  struct test_case {
    const char* name;
    const char* args;
    const char* outcome;
  };
  // Unknown names are refused as not found, a plugin-style name included. A missing or mistyped
  // key is reported with the key and the command. A non-object argument is refused as a whole.
  const test_case cases[] = {
      {"unknown", "{}", R"({"error":"command unknown not found"})"},
      {"plugin:log|log", "{\"message\":\"x\"}", R"({"error":"command plugin:log|log not found"})"},
      {"save_file", "{}",
       R"({"error":"invalid args `filename` for command `save_file`: missing required key filename"})"},
      {"save_file", "{\"filename\":\"a.csv\",\"content\":1,\"isBinary\":false}",
       R"({"error":"invalid args `content` for command `save_file`: expected a string, got a number"})"},
      {"message", "'text'", R"({"error":"command arguments must be an object"})"},
      {"confirm", "{}",
       R"({"error":"invalid args `message` for command `confirm`: missing required key message"})"},
  };
  for (const auto& c : cases) {
    const auto outcome = run_script(view(), invoke_body(c.name, c.args));
    ASSERT_TRUE(outcome.ok) << c.name << ": " << outcome.error;
    EXPECT_EQ(outcome.json, c.outcome) << c.name;
  }
  // GTK_TYPE_DIALOG also covers message boxes and file choosers, so this checks that no refusal
  // opened any kind of dialog.
  EXPECT_EQ(count_windows(GTK_TYPE_DIALOG), 0) << "a refused command opened a dialog";
}

TEST_F(MainWindow, BridgeWorksUnderTheServersStrictPolicy) {
  // The server sends "script-src 'self'" with hashes only: the injected
  // scripts must not depend on inline code or eval being allowed.
  load(view(), world->production->origin() + "/strict");
  // The bridge object must exist even though the policy allows only same-origin script files.
  EXPECT_EQ(run_script(view(), "return typeof window.pageBridge;").json, "\"object\"");
  // start_script does not wait, because confirm only settles once the box is answered.
  auto outcome = start_script(view(), "return await confirm('Valider ?');");
  GtkWindow* box = wait_for_window(GTK_TYPE_MESSAGE_DIALOG);
  ASSERT_NE(box, nullptr) << "confirm did not reach the native box under the policy";
  gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  ASSERT_TRUE(pump_until([&] { return outcome->finished; }));
  EXPECT_EQ(outcome->json, "true");
}

TEST_F(MainWindow, AlertShowsTheNativeBoxAndReturnsAtOnce) {
  // run_script waits for the script to end. Getting its result while the box is still open shows
  // that alert does not wait for the user.
  const auto outcome =
      run_script(view(), "const r = alert(42); return ['returned', r === undefined];");
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.json, R"(["returned",true])") << "alert must not wait for the box";
  GtkWindow* box = wait_for_window(GTK_TYPE_MESSAGE_DIALOG);
  ASSERT_NE(box, nullptr) << "no native message box";
  EXPECT_EQ(dialog_text(box), "42");
  EXPECT_TRUE(gtk_window_get_modal(box));
  EXPECT_EQ(gtk_window_get_transient_for(box), world->app->window()->window());
  gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
}

TEST_F(MainWindow, ConfirmResolvesWithTheAnswer) {
  struct test_case {
    const char* script;
    const char* text;
    int response;
    const char* answer;
  };
  // OK and YES resolve true. Cancel, closing the box (DELETE_EVENT) and NO resolve false. The
  // message command resolves null after its box is answered.
  const test_case cases[] = {
      {"return await confirm('Supprimer la dépense ?');", "Supprimer la dépense ?", GTK_RESPONSE_OK,
       "true"},
      {"return await confirm('Annuler ?');", "Annuler ?", GTK_RESPONSE_CANCEL, "false"},
      {"return await confirm('Fermer ?');", "Fermer ?", GTK_RESPONSE_DELETE_EVENT, "false"},
      {"return await pageBridge.invoke('ask', {message: 'Continuer ?', title: 'Question'});",
       "Continuer ?", GTK_RESPONSE_YES, "true"},
      {"return await pageBridge.invoke('ask', {message: 'Continuer ?'});", "Continuer ?",
       GTK_RESPONSE_NO, "false"},
      {"return await pageBridge.invoke('message', {message: 'Terminé', kind: 'warning'});",
       "Terminé", GTK_RESPONSE_OK, "null"},
  };
  for (const auto& c : cases) {
    auto outcome = start_script(view(), c.script);
    GtkWindow* box = wait_for_window(GTK_TYPE_MESSAGE_DIALOG);
    ASSERT_NE(box, nullptr) << c.script;
    EXPECT_EQ(dialog_text(box), c.text);
    // The 50 ms pause gives a promise that settles too early the time to show it before the answer
    // is given.
    pump_for(50ms);
    EXPECT_FALSE(outcome->finished) << "settled before the user answered: " << c.script;
    gtk_dialog_response(GTK_DIALOG(box), c.response);
    ASSERT_TRUE(pump_until([&] { return outcome->finished; })) << c.script;
    EXPECT_TRUE(outcome->ok) << outcome->error;
    EXPECT_EQ(outcome->json, c.answer) << c.script;
  }
}

// Answers the GTK save dialog in-process: folder + name, then Save (or Cancel).
GtkWindow* answer_save_dialog(const std::string& expect_name, const std::filesystem::path* target) {
  GtkWindow* dialog = wait_for_window(GTK_TYPE_FILE_CHOOSER_DIALOG, "Save File");
  if (dialog == nullptr) return nullptr;
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gchar* suggested = gtk_file_chooser_get_current_name(chooser);
  EXPECT_EQ(std::string(suggested != nullptr ? suggested : ""), expect_name);
  g_free(suggested);
  EXPECT_TRUE(gtk_window_get_modal(dialog));
  EXPECT_EQ(gtk_window_get_transient_for(dialog), world->app->window()->window());
  if (target == nullptr) {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return dialog;
  }
  gtk_file_chooser_set_current_folder(chooser, target->parent_path().c_str());
  gtk_file_chooser_set_current_name(chooser, target->filename().c_str());
  // Lets the chooser take in the new folder and name before the response is sent.
  pump_for(100ms);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  return dialog;
}

TEST_F(MainWindow, SaveFileWritesThroughTheSaveDialog) {
  temp_dir out;
  const std::string csv = "Date,Station,Montant\n2024-05-01,Dakar Plateau,125000\n";
  // existing.csv is larger than any new content, so a partial overwrite would leave trailing
  // bytes. kept.csv must stay unchanged by the cancel case.
  write_bytes(out / "existing.csv", std::string(5000, 'o'));
  write_bytes(out / "kept.csv", "kept");
  struct test_case {
    const char* name;
    std::string args;      // JS object literal
    std::string filename;  // suggested in the dialog
    const char* file;      // chosen; nullptr: cancel
    std::string outcome;
    std::string written;  // expected content of `file` (or of kept.csv on cancel)
  };
  const test_case cases[] = {
      {"two-line CSV as UTF-8",
       "{filename: 'shifts.csv', content: " + boost::json::serialize(boost::json::string(csv)) +
           ", isBinary: false}",
       "shifts.csv", "shifts.csv", R"({"value":null})", csv},
      {"an existing file is replaced whole",
       "{filename: 'r.csv', content: 'a;b\\n', isBinary: false}", "r.csv", "existing.csv",
       R"({"value":null})", "a;b\n"},
      {"binary from Base64", "{filename: 'r.pdf', content: 'JVBERi0xLjQKAP8=', isBinary: true}",
       "r.pdf", "r.pdf", R"({"value":null})", std::string("%PDF-1.4\n\x00\xff", 11)},
      {"empty content", "{filename: 'e.csv', content: '', isBinary: false}", "e.csv", "e.csv",
       R"({"value":null})", ""},
      {"cancel resolves null, writes nothing",
       "{filename: 'kept.csv', content: 'new', isBinary: false}", "kept.csv", nullptr,
       R"({"value":null})", "kept"},
      {"unpadded Base64 is refused", "{filename: 'u.pdf', content: 'Zm9vYg', isBinary: true}",
       "u.pdf", "u.pdf",
       R"x({"error":"base64 decode failed: invalid length 6 (not a multiple of 4)"})x", ""},
  };
  for (const auto& c : cases) {
    auto outcome = start_script(view(), invoke_body("save_file", c.args));
    // On cancel the target is kept.csv, whose earlier content shows that nothing was written.
    const std::filesystem::path target = c.file != nullptr ? out / c.file : out / "kept.csv";
    ASSERT_NE(answer_save_dialog(c.filename, c.file != nullptr ? &target : nullptr), nullptr)
        << c.name << ": no save dialog";
    ASSERT_TRUE(pump_until([&] { return outcome->finished; })) << c.name;
    ASSERT_TRUE(outcome->ok) << c.name << ": " << outcome->error;
    EXPECT_EQ(outcome->json, c.outcome) << c.name;
    // A file should exist after a successful save, and after a cancel (the kept.csv made earlier).
    // After the refused Base64 payload, u.pdf must not exist.
    const bool should_exist = c.file == nullptr || c.outcome == R"({"value":null})";
    EXPECT_EQ(std::filesystem::exists(target), should_exist) << c.name;
    if (should_exist) {
      EXPECT_EQ(read_bytes(target), c.written) << c.name;
    }
  }
}

TEST_F(MainWindow, ACrossOriginFrameGetsNoBridge) {
  load(view(), world->production->origin() + "/with-frame");
  // The frame posts its report after 500 ms. The script accepts a report that the page's own
  // listener already stored, as well as one still to come.
  const auto report = run_script(view(),
                                 "return await new Promise((resolve) => {"
                                 "  if (window.frameReport) resolve(window.frameReport);"
                                 "  window.addEventListener('message', (e) => resolve(e.data));"
                                 "});");
  ASSERT_TRUE(report.ok) << report.error;
  // The frame sees neither the bridge nor the native message handler, cannot read its parent's
  // bridge across origins, and gets no reply to its forged call.
  EXPECT_EQ(
      json(report.json),
      json(
          R"({"bridge":"undefined","handler":"undefined","parentBridge":"blocked","replied":false})"));
  EXPECT_EQ(run_script(view(), "return typeof window.pageBridge;").json, "\"object\"")
      << "the top page itself keeps its bridge";
  EXPECT_EQ(count_windows(GTK_TYPE_MESSAGE_DIALOG), 0) << "the frame opened a native box";
}

TEST_F(MainWindow, APageOfAnotherOriginGetsNoNativeCommand) {
  load(view(), world->foreign->origin() + "/");
  // On a foreign origin the bridge is absent, and alert is still the browser's own function rather
  // than one that opens a native box.
  EXPECT_EQ(
      run_script(view(),
                 "return [typeof window.pageBridge, alert.toString().includes('[native code]')];")
          .json,
      R"(["undefined",true])");
  // Even speaking the relay's own event protocol gets a refusal, not a dialog.
  const auto forged = run_script(
      view(),
      "return await new Promise((resolve) => {"
      "  window.addEventListener('tankora-bridge:reply', (e) => resolve(JSON.parse(e.detail)));"
      "  window.dispatchEvent(new CustomEvent('tankora-bridge:call', {detail: JSON.stringify("
      "    {id: 7, name: 'message', args: {message: 'forged'}})}));"
      "  setTimeout(() => resolve('no reply'), 3000);"
      "});");
  ASSERT_TRUE(forged.ok) << forged.error;
  EXPECT_EQ(json(forged.json),
            json(R"({"id":7,"ok":false,"error":"command message not allowed for this page"})"));
  EXPECT_EQ(count_windows(GTK_TYPE_MESSAGE_DIALOG), 0);
}

TEST_F(MainWindow, AnotherWindowGetsNoBridge) {
  window_spec spec = main_window_spec();
  spec.label = "other";
  spec.title = "Other";
  // A second window on the same origin, with a different label, must not get the bridge, so the
  // test expects the bridge to follow the window and not only the origin.
  auto other = world->app->open_window(spec, home_page());
  ASSERT_TRUE(other.ok()) << other.error();
  WebKitWebView* other_view = other.value()->web_view();
  ASSERT_TRUE(wait_for_load(other_view, home_page()));
  EXPECT_EQ(
      run_script(other_view,
                 "return [typeof window.pageBridge, alert.toString().includes('[native code]')];")
          .json,
      R"(["undefined",true])");
}

TEST_F(MainWindow, EmbeddedPagesRunUnderTheirPolicy) {
  const std::string page = std::string(app_scheme_origin) + "/";
  load(view(), page);
  // The module script may run after the load completes, so the script waits up to 300 ms for its
  // flag when it is not yet set.
  const auto ran =
      run_script(view(),
                 "await new Promise((r) => (window.moduleScriptRan ? r() : setTimeout(r, 300)));"
                 "return [window.inlineScriptRan === true, window.moduleScriptRan === true, "
                 "        location.origin, typeof window.pageBridge, "
                 "        document.getElementById('status').textContent];");
  ASSERT_TRUE(ran.ok) << ran.error;
  EXPECT_EQ(ran.json, R"([true,true,"tankora://localhost","object","pages embarquées"])")
      << "the inline script runs only if its hash is in the policy";

  // Fetches from the production origin and from the foreign one. The policy's connect-src is
  // expected to allow only the former and to raise exactly one violation, naming connect-src. The
  // 100 ms wait lets that event arrive.
  const std::string probe =
      "const violations = [];"
      "document.addEventListener('securitypolicyviolation', (e) => "
      "violations.push(e.effectiveDirective));"
      "const tryFetch = async (url) => { try { const r = await fetch(url); return r.status; }"
      "                                   catch (e) { return 'blocked'; } };"
      "const allowed = await tryFetch('" +
      world->production->origin() +
      "/');"
      "const refused = await tryFetch('" +
      world->foreign->origin() +
      "/');"
      "await new Promise((r) => setTimeout(r, 100));"
      "return { allowed, refused, violations };";
  const auto fetched = run_script(view(), probe);
  ASSERT_TRUE(fetched.ok) << fetched.error;
  EXPECT_EQ(json(fetched.json),
            json(R"({"allowed":200,"refused":"blocked","violations":["connect-src"]})"));

  // Client routes fall back to the page set's index.html.
  load(view(), std::string(app_scheme_origin) + "/dashboard/shifts");
  EXPECT_EQ(run_script(view(), "return document.title;").json, "\"Tankora fixture\"");
}

TEST_F(MainWindow, FrameworkWarningsReachTheLogFilePagesCannot) {
  // The label starts with a floating reference; sinking it means the unref below frees it,
  // although it is never put in a window.
  GtkWidget* label = gtk_label_new("x");
  g_object_ref_sink(label);
  // GObject warns about an unknown property: a framework record of level warning.
  g_object_set(label, "tankora-no-such-property", 1, nullptr);
  g_message("a message-level record that must be dropped");
  g_info("an info-level record that must be dropped");
  g_object_unref(label);
  // Neither the bridge's log command nor console output may reach the log file; only framework
  // records of warning level are written.
  run_script(view(), invoke_body("log", "{message: 'page-written-line'}"));
  run_script(view(), "console.warn('page-console-line'); return 1;");

  const std::string log = read_bytes(world->log_file);
  // Expects one whole line: a bracketed date, time, log domain GLib-GObject and level WARN, then a
  // message that names the unknown property.
  const std::regex warning(
      R"((^|\n)\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[GLib-GObject\]\[WARN\] [^\n]*tankora-no-such-property[^\n]*\n)");
  EXPECT_TRUE(std::regex_search(log, warning)) << log;
  EXPECT_EQ(log.find("must be dropped"), std::string::npos) << log;
  EXPECT_EQ(log.find("page-written-line"), std::string::npos) << log;
  EXPECT_EQ(log.find("page-console-line"), std::string::npos) << log;
  // The log path is built from the user data folder, the test identifier, a logs folder and the
  // file name.
  EXPECT_EQ(world->log_file, std::filesystem::path(g_get_user_data_dir()) / test_identifier /
                                 "logs" / "Tankora.log");
}

// The test host is the program's start-up sequence with its settings from
// the command line; these run it as a separate process.
struct host_run {
  int status = -1;
  std::string err;
};

// Runs the test host with args and collects its standard error through a pipe. Returns its exit
// status, or -1 if it was killed or did not exit normally. While it waits, it iterates the main
// context so that the loopback servers in this process still answer.
host_run run_host(const std::vector<std::string>& args, std::chrono::seconds timeout = 20s) {
  std::vector<char*> argv;
  std::string host = TANKORA_TEST_HOST;
  argv.push_back(host.data());
  // execv needs non-const char*, so the arguments are copied into strings that live until the call
  // returns.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int err_pipe[2];
  // A failed pipe gives status -1 with empty output, with no child started.
  if (pipe(err_pipe) != 0) return {};
  std::fflush(nullptr);  // a child must not repeat our buffered output
  const pid_t pid = fork();
  if (pid == 0) {
    // Only standard error goes to the pipe; standard output is inherited from this process.
    dup2(err_pipe[1], STDERR_FILENO);
    close(err_pipe[0]);
    close(err_pipe[1]);
    execv(argv[0], argv.data());
    // _exit skips this process's exit handlers and buffers in the child; status 127 marks a failed
    // exec.
    _exit(127);
  }
  close(err_pipe[1]);
  host_run run;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // Past the deadline the child is killed and reaped; its status then shows a signal, so
      // run.status becomes -1.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(5000);
  }
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(err_pipe[0], buffer, sizeof buffer)) > 0) run.err.append(buffer, n);
  close(err_pipe[0]);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(StartUp, BadSettingsStopTheProgramWithStatus101) {
  struct test_case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each case expects status 101 and a message on standard error. The first two are a non-URL and
  // an ftp scheme given as the production origin. The third is an unparsable development origin,
  // which fails during context creation.
  const test_case cases[] = {
      {{"--production-origin", "not a url"}, "tankora: invalid production URL\n"},
      {{"--production-origin", "ftp://files.example"}, "tankora: invalid production URL\n"},
      {{"--production-origin", "http://127.0.0.1:9/", "--dev-origin", "::"},
       "tankora: the generated application context failed during creation: invalid development "
       "URL \"::\"\n"},
  };
  for (const auto& c : cases) {
    const auto run = run_host(c.args);
    // args[1] is the value given to the first option, used to tell the cases apart.
    EXPECT_EQ(run.status, 101) << c.args[1];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[1] << " said: " << run.err;
  }
}

// The whole program, as a user meets it: start-up, the window on the
// production origin, an export through save_file, and the GTK save dialog
// answered with the keyboard (xdotool).
TEST(StartUp, ExportSavedThroughTheRealDialogWithTheKeyboard) {
  // Fails outright, rather than skipping, when xdotool is not installed.
  ASSERT_EQ(access("/usr/bin/xdotool", X_OK), 0)
      << "xdotool is missing: run scripts/install-deps.sh";
  temp_dir out;
  const auto target = out / "rapport-equipes.csv";
  std::fflush(nullptr);  // a child must not repeat our buffered output
  const pid_t pid = fork();
  // The child discards the host's standard output and points its production origin at the exporter
  // server, whose page calls save_file as soon as it loads.
  if (pid == 0) {
    const std::string host = TANKORA_TEST_HOST;
    // world is read in the child from the memory copied by fork, before exec replaces it.
    const std::string origin = world->exporter->origin();
    freopen("/dev/null", "w", stdout);
    execl(host.c_str(), host.c_str(), "--production-origin", origin.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Our main loop serves the page the program loads, so wait while pumping it.
  auto xdotool = [](const std::string& args) {
    gchar** argv = nullptr;
    const std::string command = "xdotool " + args;
    // A command that cannot be parsed or started yields an empty string, which callers treat as a
    // failure.
    if (!g_shell_parse_argv(command.c_str(), nullptr, &argv, nullptr)) return std::string();
    GPid child = 0;
    gint out_fd = -1;
    const bool started = g_spawn_async_with_pipes(
        nullptr, argv, nullptr,
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
        &child, nullptr, &out_fd, nullptr, nullptr);
    g_strfreev(argv);
    if (!started) return std::string();
    int status = 0;
    // Pumps the loop while waiting, because --sync may wait for a window that the host opens only
    // after this process has served its page.
    const bool ended = pump_until([&] { return waitpid(child, &status, WNOHANG) == child; }, 20s);
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(out_fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    close(out_fd);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  };
  // --sync blocks until a window named exactly "Save File" exists.
  const std::string dialog = xdotool("search --sync --name '^Save File$'");
  ASSERT_FALSE(dialog.empty()) << "the save dialog did not open";
  // search can print several ids, one per line; the last one is used, and a single line is taken
  // whole.
  const std::string id = dialog.substr(dialog.rfind('\n') + 1);
  xdotool("windowfocus --sync " + id);
  // Ctrl+A selects the suggested name, so typing the full path replaces it.
  xdotool("key --clearmodifiers ctrl+a");
  // Typing an absolute path into the name field chooses the folder and the name at once.
  xdotool("type --delay 2 '" + target.string() + "'");
  xdotool("key Return");
  // The exporter's page POSTs its outcome to /report after save_file settles, so the first report
  // marks the end of the export.
  const bool reported = pump_until([] { return !world->exporter->reports().empty(); }, 20s);
  // The host is stopped and reaped before the assertions, so a failed check does not leave it
  // running.
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(reported) << "the page never reported the export's outcome";
  EXPECT_EQ(world->exporter->reports().front(), R"({"value":null})");
  std::string saved;
  // Lists the files in the folder so that a wrong name shows in the failure message.
  for (const auto& f : std::filesystem::directory_iterator(out.path()))
    saved += f.path().string() + " ";
  EXPECT_EQ(read_bytes(target), "Poste;Volume (L)\nMatin;1250\n") << "files saved: " << saved;
  // The host runs under its own identifier, so its log sits in a different folder from the log of
  // this process.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(g_get_user_data_dir()) /
                                      "com.tankora.test-host/logs/Tankora.log"));
}

// Must run after all three servers exist, because the /with-frame page embeds the foreign server's
// origin.
void add_pages() {
  world->production->page("/", "<!doctype html><title>production</title><p>Tankora production</p>");
  // This policy allows scripts only from the same origin, which rules out inline code and eval on
  // /strict.
  world->production->page(
      "/strict", "<!doctype html><title>strict</title><p>strict policy</p>",
      "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
      "connect-src 'self'");
  world->production->page("/with-frame",
                          "<!doctype html><title>frame host</title>"
                          "<script>window.addEventListener('message', (e) => { window.frameReport "
                          "= e.data; });</script>"
                          "<iframe src='" +
                              world->foreign->origin() + "/frame'></iframe>");
  world->foreign->page("/", "<!doctype html><title>foreign</title><p>another site</p>");
  // The frame fills in its report at once and dispatches a forged call. After 500 ms it adds
  // whether any reply came, then posts the report to its parent with any target origin.
  world->foreign->page(
      "/frame",
      "<!doctype html><script>"
      "const h = window.webkit && window.webkit.messageHandlers;"
      "const report = {"
      "  bridge: typeof window.pageBridge,"
      "  handler: typeof (h && h.tankoraBridge),"
      "  parentBridge: (() => { try { return typeof parent.pageBridge; } catch (e) { return "
      "'blocked'; } })(),"
      "};"
      "let replied = false;"
      "window.addEventListener('tankora-bridge:reply', () => { replied = true; });"
      "window.dispatchEvent(new CustomEvent('tankora-bridge:call', {detail: JSON.stringify("
      "  {id: 1, name: 'message', args: {message: 'from the frame'}})}));"
      "setTimeout(() => { report.replied = replied; parent.postMessage(report, '*'); }, 500);"
      "</script>");
  // The exporter page calls save_file when it loads, then POSTs the outcome to /report, with any
  // error turned into a string.
  world->exporter->page(
      "/",
      "<!doctype html><meta charset='utf-8'><title>export</title><script>"
      "window.addEventListener('load', async () => {"
      "  let outcome;"
      "  try { outcome = { value: await window.pageBridge.invoke('save_file', {"
      "    filename: 'rapport.csv', content: 'Poste;Volume (L)\\nMatin;1250\\n', isBinary: false "
      "}) }; }"
      "  catch (e) { outcome = { error: String(e) }; }"
      "  await fetch('/report', { method: 'POST', body: JSON.stringify(outcome) });"
      "});"
      "</script>");
}

int run_all(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // w lives on this stack frame for the whole run; world points at it only until RUN_ALL_TESTS
  // returns.
  shell_world w;
  world = &w;
  // Keep WebKit, GTK and the log out of the user's home; no session bus here.
  use_private_home(w.root.path());
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  try {
    // If the display cannot start, the run ends with status 1 before any test.
    w.display = std::make_unique<xvfb_display>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shell_window_test: cannot start the X server: %s\n", e.what());
    return 1;
  }
  // DISPLAY is set and WAYLAND_DISPLAY cleared before gtk_init_check, so GTK opens the private X
  // server.
  setenv("DISPLAY", w.display->name().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "shell_window_test: GTK cannot open display %s\n",
                 w.display->name().c_str());
    return 1;
  }
  w.log_file = log_folder(test_identifier) / std::string(log_file_name);
  // The log writer is installed before the servers and the application are made, so their
  // framework warnings are recorded as well.
  install_glib_log_writer(std::make_unique<log_sink>(w.log_file, -1, log_file_limit));

  // The servers answer from the main context, so they respond only while this process pumps it, as
  // the tests do while they wait.
  w.production = std::make_unique<test_server>();
  w.foreign = std::make_unique<test_server>();
  w.exporter = std::make_unique<test_server>();
  add_pages();

  app_settings settings = built_settings();
  settings.identifier = test_identifier;
  // Both the production and the service origin point at the loopback server, as the test host does
  // for --production-origin.
  settings.production_origin = w.production->origin();
  settings.service_origin = w.production->origin();
  auto context = build_context(settings, embedded_pages());
  if (!context) {
    std::fprintf(stderr, "shell_window_test: %s\n", context.error().c_str());
    return 1;
  }
  w.app = std::make_unique<application>(std::move(context).value());
  // A failed set-up ends the run with status 1 before any test.
  if (auto ready = w.app->setup(); !ready) {
    std::fprintf(stderr, "shell_window_test: set-up failed: %s\n", ready.error().c_str());
    return 1;
  }
  const int status = RUN_ALL_TESTS();
  // The application is released first, while the servers, display and private home it used still
  // exist.
  w.app.reset();
  world = nullptr;
  return status;
}

}  // namespace
}  // namespace tankora

// All the work happens in run_all, so shell_world and everything in it are destroyed before main
// returns.
int main(int argc, char** argv) { return tankora::run_all(argc, argv); }
