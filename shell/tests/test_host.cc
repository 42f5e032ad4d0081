// tankora-test-host: the program's start-up sequence with settings given on
// the command line, for the tests (the shipped program takes none). Built
// with the fixture page set.
//
//   tankora-test-host --production-origin URL [--dev-origin URL] [--identifier ID]
#include <cstdio>
#include <cstring>
#include <string>

#include "app.h"
#include "page_set.h"
#include "settings.h"

int main(int argc, char** argv) {
  tankora::app_settings settings = tankora::built_settings();
  settings.identifier = "com.tankora.test-host";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--production-origin") {
      settings.production_origin = value;
      settings.service_origin = value;
    } else if (option == "--dev-origin") {
      settings.dev_origin = value;
    } else if (option == "--identifier") {
      settings.identifier = value;
    } else {
      std::fprintf(stderr, "tankora-test-host: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  tankora::run_with(settings, tankora::embedded_pages());
  return 0;
}
