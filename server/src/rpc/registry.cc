#include <stdexcept>

#include "rpc/procedure.h"

namespace tankora::rpc {

void registry::add(procedure p) {
  std::string path = p.path;
  auto [it, inserted] = table_.emplace(path, std::move(p));
  if (!inserted) throw std::logic_error("procedure registered twice: " + path);
}

const procedure* registry::find(std::string_view path) const {
  auto it = table_.find(path);
  return it == table_.end() ? nullptr : &it->second;
}

}  // namespace tankora::rpc
