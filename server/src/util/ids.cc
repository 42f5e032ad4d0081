#include "util/ids.h"

#include <sodium.h>

#include "util/secrets.h"

namespace tankora::util {

std::string new_id() {
  ensure_sodium();
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz234567";
  unsigned char bytes[20];
  randombytes_buf(bytes, sizeof bytes);
  std::string id(20, 'a');
  // 20 characters of 5 bits each: 100 bits of randomness.
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = alphabet[bytes[i] & 31U];
  return id;
}

}  // namespace tankora::util
