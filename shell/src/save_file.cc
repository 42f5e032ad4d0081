#include "save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "args_reader.h"
#include "base64.h"

namespace tankora {
namespace {

std::string system_message(int error) { return std::strerror(error); }

// Replaces the whole file. On a failure part-way the file is left as the
// system left it; nothing is rolled back.
std::optional<std::string> write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "write failed: " + system_message(errno);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return "write failed: " + system_message(error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // close() is where some file systems (NFS, full disks) report the failure.
  if (::close(fd) != 0 && errno != EINTR) return "write failed: " + system_message(errno);
  return std::nullopt;
}

}  // namespace

result<save_file_args> read_save_file_args(const boost::json::object& args) {
  args_reader reader(args, "save_file");
  save_file_args out;
  out.filename = reader.required_string("filename");
  out.content = reader.required_string("content");
  out.is_binary = reader.required_bool("isBinary");
  if (!reader.ok()) return failure{reader.error()};
  return out;
}

std::optional<std::string> finish_save(const save_file_args& args, const save_choice& choice) {
  if (choice.cancelled) return std::nullopt;
  if (!choice.local_path || choice.local_path->empty()) return "invalid file path";
  if (!args.is_binary) return write_bytes(*choice.local_path, args.content);
  const auto decoded = decode_base64(args.content);
  if (!decoded) return "base64 decode failed: " + decoded.error();
  return write_bytes(*choice.local_path, decoded.value());
}

}  // namespace tankora
