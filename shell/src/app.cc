#include "app.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app_context.h"
#include "application.h"
#include "diagnostic_log.h"
#include "fatal.h"
#include "tankora.h"

namespace tankora {
namespace {

struct context_job {
  const app_settings* settings;
  const page_set* pages;
  std::optional<result<app_context>> outcome;
};

void* build_context_thread(void* arg) {
  auto* job = static_cast<context_job*>(arg);
  try {
    job->outcome.emplace(build_context(*job->settings, *job->pages));
  } catch (const std::exception& e) {
    job->outcome.emplace(failure{e.what()});
  } catch (...) {
    job->outcome.emplace(failure{"unknown error"});
  }
  return nullptr;
}

// Builds the context on a thread with an 8 MiB stack and waits for it.
app_context build_context_on_startup_thread(const app_settings& settings, const page_set& pages) {
  context_job job{&settings, &pages, std::nullopt};
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, startup_stack_bytes) != 0 ||
      pthread_create(&thread, &attr, build_context_thread, &job) != 0) {
    fatal_stop("unable to create thread with 8MiB stack");
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (!job.outcome || !*job.outcome) {
    const std::string why = job.outcome ? job.outcome->error() : "no result";
    std::fprintf(stderr, "tankora: the generated application context failed during creation: %s\n",
                 why.c_str());
    std::fflush(stderr);
    ::_exit(fatal_exit_status);
  }
  return std::move(*job.outcome).value();
}

}  // namespace

void run_with(const app_settings& settings, const page_set& pages) {
  // 1-2. The native dialogs (and their page script) come with the application
  //      object below; nothing to prepare before it.
  // 3. The diagnostic log: warning and above, to standard output and the log file.
  const auto log_file = log_folder(settings.identifier) / std::string(log_file_name);
  install_glib_log_writer(std::make_unique<log_sink>(log_file, STDOUT_FILENO, log_file_limit));
  g_set_prgname(std::string(package_name).c_str());
  g_set_application_name(std::string(product_name).c_str());

  // 4-6. The command table is filled by the application object; the context
  //      is built first, on its own thread.
  app_context context = build_context_on_startup_thread(settings, pages);

  // 7. Build the application, run the set-up step, then the event loop.
  if (!gtk_init_check(nullptr, nullptr)) {
    fatal_stop("error while running the application: cannot open the display");
  }
  auto app = std::make_unique<application>(std::move(context));
  if (auto ready = app->setup(); !ready) {
    fatal_stop("error while running the application: " + ready.error());
  }
  app->window()->on_destroyed([] { gtk_main_quit(); });
  gtk_main();
}

void run() { run_with(built_settings(), embedded_pages()); }

}  // namespace tankora
