#pragma once
// The `save_file` command, apart from its dialog:
//   1. read `filename`, `content` and `isBinary` (all required);
//   2. (the caller shows the save dialog with `filename` suggested);
//   3. cancelled: success, nothing written;
//   4. a location outside the local file system: "invalid file path";
//   5. isBinary: strict standard Base64 of the bytes, else
//      "base64 decode failed: <fault>"; otherwise the UTF-8 text as it is;
//   6. create or replace the whole file, else "write failed: <system message>".
#include <boost/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

#include "result.h"

namespace tankora {

struct save_file_args {
  std::string filename;
  std::string content;
  bool is_binary = false;
};

result<save_file_args> read_save_file_args(const boost::json::object& args);

// What the user chose in the save dialog.
struct save_choice {
  bool cancelled = false;
  // Empty when the chosen location has no local path (a remote location).
  std::optional<std::filesystem::path> local_path;
};

// Steps 3 to 6. Nothing on success (and on cancel), else the failure text.
std::optional<std::string> finish_save(const save_file_args& args, const save_choice& choice);

}  // namespace tankora
