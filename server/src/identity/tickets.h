#pragma once
// Single-use tickets behind the hosted pages: invitations (the invitee sets a
// password) and password resets. The ticket text is handed out once in a link;
// only its SHA-256 digest is stored.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "storage/database.h"

namespace tankora::identity {

enum class ticket_kind { invitation, password_reset };

inline constexpr std::chrono::days invitation_lifetime{7};
inline constexpr std::chrono::hours password_reset_lifetime{1};

struct ticket_record {
  std::string digest;
  ticket_kind kind;
  std::string email;
  std::optional<std::string> account_id;     // password reset: the account
  std::optional<std::string> invitation_id;  // invitation: the operations service's record
};

// Stores a new ticket and returns its text.
std::string issue_ticket(storage::session& db, ticket_kind kind, std::string_view email,
                         const std::optional<std::string>& account_id,
                         const std::optional<std::string>& invitation_id);

// The ticket of that kind behind `text`, when unused and unexpired.
std::optional<ticket_record> find_ticket(storage::session& db, ticket_kind kind,
                                         std::string_view text);

// Marks the ticket used; false when it was already used (a concurrent request won).
bool use_ticket(storage::session& db, const ticket_record& ticket);

// Makes a used ticket usable again (its use could not be completed).
void reopen_ticket(storage::session& db, const ticket_record& ticket);

}  // namespace tankora::identity
