#pragma once
// Procedures and the table that holds them. Each procedure family registers its
// procedures in one function (domain/<family>/procedures.h); the dispatcher looks
// them up by dotted path.
#include <boost/json/value.hpp>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "rpc/access.h"
#include "rpc/input.h"
#include "rpc/result.h"

namespace tankora::storage {
class database;
}
namespace tankora::identity {
class service;
}

namespace tankora::rpc {

enum class kind { query, mutation };

// What every procedure may use besides its input.
struct service_config {
  std::string public_origin;  // "https://app.example" or "http://127.0.0.1:8080"
};

struct context {
  const caller* who;  // nullptr only for procedures open to anyone
  storage::database& db;
  identity::service& identity;
  const service_config& config;

  // The signed-in caller; valid for every procedure whose rule is not `anyone`.
  const caller& user() const { return *who; }
  // The caller's organization; valid for member, permission and roles rules.
  const std::string& organization_id() const { return *who->organization_id; }
};

using handler = std::function<result<boost::json::value>(context&, input&)>;

struct procedure {
  std::string path;
  rpc::kind kind;
  access_rule access;
  handler run;
};

class registry {
 public:
  // Throws std::logic_error when `path` is already registered.
  void add(procedure p);
  void query(std::string path, access_rule access, handler run) {
    add({std::move(path), kind::query, std::move(access), std::move(run)});
  }
  void mutation(std::string path, access_rule access, handler run) {
    add({std::move(path), kind::mutation, std::move(access), std::move(run)});
  }
  const procedure* find(std::string_view path) const;
  const std::map<std::string, procedure, std::less<>>& all() const { return table_; }

 private:
  std::map<std::string, procedure, std::less<>> table_;
};

}  // namespace tankora::rpc
