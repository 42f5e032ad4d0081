#pragma once
// A private X server for the window tests: Xvfb on a display number it picks
// itself (-displayfd), stopped when this object goes.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tankora::testing {

class xvfb_display {
 public:
  // Throws std::runtime_error with a readable reason when Xvfb is missing or
  // does not come up within a few seconds.
  xvfb_display();
  ~xvfb_display();
  xvfb_display(const xvfb_display&) = delete;
  xvfb_display& operator=(const xvfb_display&) = delete;

  const std::string& name() const { return name_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Keeps GTK and WebKit out of the user's home: their data, cache, config and
// runtime folders go under `home`, settings stay in memory, and no
// accessibility bus is sought.
void use_private_home(const std::filesystem::path& home);

}  // namespace tankora::testing
