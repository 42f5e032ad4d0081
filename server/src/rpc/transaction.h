#pragma once
// Runs a procedure's changes in one storage transaction that commits only when
// the procedure's result is a success, so a refusal leaves nothing half-written.
#include <functional>
#include <optional>

#include "rpc/result.h"
#include "storage/database.h"

namespace tankora::rpc {

template <class T>
result<T> in_transaction(storage::database& db,
                         const std::function<result<T>(storage::session&)>& work) {
  std::optional<result<T>> out;
  db.transact([&](storage::session& s) {
    out.emplace(work(s));
    return out->ok();
  });
  return std::move(*out);
}

// Runs reads on one connection.
template <class T>
T in_read(storage::database& db, const std::function<T(storage::session&)>& work) {
  std::optional<T> out;
  db.read([&](storage::session& s) { out.emplace(work(s)); });
  return std::move(*out);
}

}  // namespace tankora::rpc
