/*
 * Gives each test a folder with a unique name, made by GLib from the template under the system's
 * temporary folder. When the object goes out of scope, the folder and everything in it are
 * removed. Copying is deleted so that only one object removes a given folder. read_bytes and
 * write_bytes move a file's whole content as raw bytes.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its content.
#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tankora::testing {

class temp_dir {
 public:
  temp_dir() {
    gchar* made = g_dir_make_tmp("tankora-test-XXXXXX", nullptr);
    path_ = made;
    g_free(made);
  }
  ~temp_dir() {
    std::error_code ignored;
    // Errors are put into a local code and ignored, so cleanup never throws from the destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace tankora::testing
