// The invitation and password-reset pages. GET shows the form; the form posts
// back to the same address, ticket included. A ticket is used once: the
// transaction that marks it used is the one that sets the password.
#include "identity/accounts.h"
#include "identity/api_error.h"
#include "identity/cookies.h"
#include "identity/endpoints.h"
#include "identity/page_view.h"
#include "identity/passwords.h"
#include "identity/text.h"
#include "identity/tickets.h"
#include "util/log.h"
#include "util/secrets.h"

namespace tankora::identity {
namespace {

// Guards the password check of an existing account behind an invitation.
constexpr rate_rule posts_per_ticket{10, std::chrono::minutes(15)};

using form = std::map<std::string, std::string, std::less<>>;

// A missing ticket parameter becomes the empty string, which finds no ticket, so the page answers
// 410 just as it does for a spent link.
std::string ticket_text(const http_request& request) {
  auto query = parse_form(request.query);
  auto it = query.find("ticket");
  return it == query.end() ? std::string() : it->second;
}

std::string field(const form& f, std::string_view name) {
  auto it = f.find(name);
  return it == f.end() ? std::string() : it->second;
}

// Status 410 answers every unknown, spent or expired ticket alike, so the page does not tell these
// cases apart.
http_response invalid_link_page() {
  page_content page;
  page.title = {"Lien non valide", "Invalid link"};
  page.paragraphs = {
      {"Ce lien a déjà servi ou a expiré. Demandez un nouveau lien à votre administrateur.",
       "This link has already been used or has expired. Ask your administrator for a new one."}};
  page.link = page_link{"/login", {"Aller à la connexion", "Go to sign-in"}};
  return page_response(page, 410);
}

// The English text is the refusal's own message, and the French one is picked by its code. The
// api_error's status and headers are carried over, so an origin mismatch keeps its own status but
// is shown as a page.
http_response refusal_page(const api_error& e) {
  page_content page;
  page.title = {"Demande refusée", "Request refused"};
  std::string fr = e.code == "too_many_requests" ? "Trop de tentatives. Réessayez plus tard."
                                                 : "Cette demande n'a pas pu être traitée.";
  page.paragraphs = {{fr, e.message}};
  page.link = page_link{"/login", {"Aller à la connexion", "Go to sign-in"}};
  auto response = page_response(page, e.status);
  response.headers.insert(response.headers.end(), e.headers.begin(), e.headers.end());
  return response;
}

http_response failure_page() {
  page_content page;
  page.title = {"Une erreur est survenue", "Something went wrong"};
  page.paragraphs = {{"Réessayez dans un instant.", "Please try again in a moment."}};
  return page_response(page, 500);
}

// Passes {} where the text fields in invitation_form pass the typed value, so a password is never
// put back into a re-shown page.
page_field password_field(std::string name, bilingual label, std::string autocomplete) {
  return {std::move(name),
          std::move(label),
          "password",
          std::move(autocomplete),
          {},
          true,
          static_cast<int>(min_password_length)};
}

// The problem with a chosen password and its confirmation, if any.
std::optional<bilingual> new_password_problem(const std::string& password,
                                              const std::string& confirmation) {
  // Length is checked before the confirmation, and any problem other than too_short is reported as
  // the 128-character limit.
  if (auto problem = check_password(password)) {
    if (*problem == password_problem::too_short) {
      return bilingual{"Le mot de passe doit compter au moins 8 caractères.",
                       "Passwords must be 8 characters or more."};
    }
    return bilingual{"Le mot de passe doit compter au plus 128 caractères.",
                     "Passwords must be 128 characters or less."};
  }
  if (password != confirmation) {
    return bilingual{"Les deux mots de passe ne correspondent pas.",
                     "The two passwords do not match."};
  }
  return std::nullopt;
}

// The media type of Content-Type is compared, so a JSON body is refused with
// unsupported_media_type, which guarded shows as a 415 page.
void require_form_body(const http_request& request) {
  if (media_type(request.content_type) != "application/x-www-form-urlencoded") {
    throw api_error::unsupported_media_type();
  }
}

// ---- Invitation ---------------------------------------------------------------

page_content invitation_form(const ticket_record& ticket, bool existing_password,
                             const form& typed) {
  page_content page;
  page.title = {"Rejoindre Tankora", "Join Tankora"};
  // An account that already has a password is asked only for that password. Otherwise the invitee
  // chooses names and a new password, and names typed in a refused post are put back.
  if (existing_password) {
    page.paragraphs = {{"Un compte existe déjà pour " + ticket.email +
                            ". Saisissez son mot de passe pour accepter l'invitation.",
                        "An account already exists for " + ticket.email +
                            ". Enter its password to accept the invitation."}};
    page.fields = {password_field("password", {"Mot de passe", "Password"}, "current-password")};
  } else {
    page.paragraphs = {
        {"Vous avez été invité(e) avec l'adresse " + ticket.email +
             ". Choisissez un mot de passe pour créer votre compte.",
         "You were invited as " + ticket.email + ". Choose a password to create your account."}};
    page.fields = {
        {"first_name", {"Prénom", "First name"}, "text", "given-name", field(typed, "first_name")},
        {"last_name", {"Nom", "Last name"}, "text", "family-name", field(typed, "last_name")},
        password_field("password", {"Mot de passe", "Password"}, "new-password"),
        password_field("password_confirmation", {"Confirmer le mot de passe", "Confirm password"},
                       "new-password"),
    };
  }
  page.submit = bilingual{"Accepter l'invitation", "Accept the invitation"};
  return page;
}

std::optional<std::string> form_name(const form& f, std::string_view name) {
  auto value = trim(field(f, name));
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

http_response accept_invitation(const context& ctx, const http_request& request,
                                const ticket_record& ticket,
                                const std::optional<account_record>& account) {
  // The checks run in order: form body, then the rate limit keyed by ticket digest (10 posts per
  // 15 minutes), then the password. Guesses at an existing account's password are therefore capped
  // per ticket even when each one is refused.
  require_form_body(request);
  enforce_rate(ctx, "ticket:" + ticket.digest, posts_per_ticket);
  auto typed = parse_form(request.body);
  auto password = field(typed, "password");
  // True only when an account exists and already holds a password hash; an account without one
  // takes the new-password path.
  bool existing_password = account && account->password_hash;

  std::optional<std::string> new_hash;
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
  if (existing_password) {
    // A wrong password re-shows the form with 422 and leaves the ticket unused.
    if (!verify_password(password, account->password_hash)) {
      auto page = invitation_form(ticket, true, typed);
      page.error = bilingual{"Mot de passe incorrect.", "The password is incorrect."};
      return page_response(page, 422);
    }
  } else {
    first_name = form_name(typed, "first_name");
    last_name = form_name(typed, "last_name");
    std::optional<bilingual> problem =
        new_password_problem(password, field(typed, "password_confirmation"));
    // A name longer than max_name_length, counted in UTF-8 characters, is reported only when the
    // password is fine. form_name has already turned blank names into nullopt.
    if (!problem && ((first_name && utf8_length(*first_name) > max_name_length) ||
                     (last_name && utf8_length(*last_name) > max_name_length))) {
      problem = bilingual{"Le nom est trop long (100 caractères au plus).",
                          "The name is too long (100 characters at most)."};
    }
    if (problem) {
      auto page = invitation_form(ticket, false, typed);
      page.error = problem;
      return page_response(page, 422);
    }
    // The hash is made before the transaction opens, so the transaction holds only the reads and
    // writes.
    new_hash = hash_password(password);
  }

  bool used = false;
  std::string account_id;
  started_session session;
  ctx.db.transact([&](storage::session& s) {
    // Reset on each run of the lambda, so used describes the run that produced the result even if
    // transact calls it more than once.
    used = false;
    // A ticket already spent, for instance by an earlier post, ends the work with false and leaves
    // used false, which becomes the invalid-link page.
    if (!use_ticket(s, ticket)) return false;
    used = true;
    // The account is looked up again inside the transaction because one may have appeared since
    // the page read. A holder that already has a password is joined as it is; new_hash then does
    // not overwrite its hash.
    auto holder = find_account_by_email(s, ticket.email);
    if (!holder) {
      account_id = insert_account(s, ticket.email, new_hash, first_name, last_name);
    } else {
      account_id = holder->id;
      if (new_hash && !holder->password_hash) {
        set_password_hash(s, account_id, *new_hash);
        if (first_name || last_name) {
          // COALESCE keeps a stored name wherever the form left that field empty.
          s.execute(
              "UPDATE account SET first_name = COALESCE(?, first_name), "
              "last_name = COALESCE(?, last_name) WHERE id = ?",
              {storage::nullable(first_name), storage::nullable(last_name), account_id});
        }
      }
    }
    // The session starts in the same transaction that spends the ticket.
    session = start_session(s, account_id);
    return true;
  });
  if (!used) return invalid_link_page();

  if (ctx.invitation_accepted) {
    try {
      // An invitation ticket without an id is reported to the hook with an empty id.
      ctx.invitation_accepted(ticket.invitation_id.value_or(""), account_id);
    } catch (const std::exception& e) {
      // The operations service could not record the membership: give the ticket
      // back so that the invitee can try again, and end the session just opened.
      util::log_error(std::string("invitation acceptance not recorded: ") + e.what());
      // The ticket is reopened and the session ended together, so the same link works again and no
      // session stays open. An account inserted by the first transaction stays, so a retry goes
      // through the existing-password path.
      ctx.db.transact([&](storage::session& s) {
        reopen_ticket(s, ticket);
        end_session(s, session.id);
        return true;
      });
      return failure_page();
    }
  }
  http_response response;
  // A 303 turns the form post into a GET of /dashboard, and the cookie set here signs the invitee
  // in.
  response.status = 303;
  response.content_type = "text/plain; charset=utf-8";
  response.headers = {{"Location", "/dashboard"}, {"Cache-Control", "no-store"}};
  response.set_cookies.push_back(session_cookie(session.cookie_value, ctx.secure_cookies));
  return response;
}

// ---- Password reset -------------------------------------------------------------

page_content reset_form(const ticket_record& ticket) {
  page_content page;
  page.title = {"Nouveau mot de passe", "New password"};
  page.paragraphs = {{"Choisissez un nouveau mot de passe pour " + ticket.email + ".",
                      "Choose a new password for " + ticket.email + "."}};
  page.fields = {
      password_field("password", {"Nouveau mot de passe", "New password"}, "new-password"),
      password_field("password_confirmation", {"Confirmer le mot de passe", "Confirm password"},
                     "new-password"),
  };
  page.submit = bilingual{"Enregistrer", "Save"};
  return page;
}

http_response reset_password(const context& ctx, const http_request& request,
                             const ticket_record& ticket) {
  require_form_body(request);
  auto typed = parse_form(request.body);
  auto password = field(typed, "password");
  if (auto problem = new_password_problem(password, field(typed, "password_confirmation"))) {
    auto page = reset_form(ticket);
    page.error = problem;
    return page_response(page, 422);
  }
  auto hash = hash_password(password);
  // The caller's own session is read outside the transaction, before it starts, to decide which
  // session survives.
  auto own = session_of(ctx, request);
  bool used = false;
  ctx.db.transact([&](storage::session& s) {
    // A reset ticket without an account id is treated like a spent one.
    used = use_ticket(s, ticket) && ticket.account_id.has_value();
    if (!used) return false;
    set_password_hash(s, *ticket.account_id, hash);
    // Whoever knew the old password is signed out everywhere; the browser that
    // chose the new one keeps its session if it belongs to the same account.
    std::string keep = own && own->account_id == *ticket.account_id ? own->id : std::string();
    // With no cookie, or a cookie of another account, keep is empty and every session of the
    // account ends.
    end_other_sessions(s, *ticket.account_id, keep);
    return true;
  });
  if (!used) return invalid_link_page();

  page_content page;
  page.title = {"Mot de passe modifié", "Password changed"};
  page.paragraphs = {{"Votre mot de passe a été enregistré. Vos autres sessions ont été fermées.",
                      "Your password has been saved. Your other sessions have been signed out."}};
  page.link = page_link{"/login", {"Se connecter", "Sign in"}};
  return page_response(page);
}

template <class Work>
http_response guarded(Work&& work) {
  try {
    return work();
  } catch (const api_error& e) {
    return refusal_page(e);
  } catch (const std::exception& e) {
    util::log_error(std::string("identity page failed: ") + e.what());
    return failure_page();
  }
}

}  // namespace

http_response invitation_page(const context& ctx, const http_request& request) {
  return guarded([&] {
    // Only the POST is checked for origin, since the GET only shows the form.
    if (request.method == "POST") check_origin(ctx, request);
    std::optional<ticket_record> ticket;
    std::optional<account_record> account;
    auto text = ticket_text(request);
    ctx.db.read([&](storage::session& s) {
      ticket = find_ticket(s, ticket_kind::invitation, text);
      // The account is read together with the ticket so that the GET can choose between the
      // password-confirmation form and the new-account form.
      if (ticket) account = find_account_by_email(s, ticket->email);
    });
    if (!ticket) return invalid_link_page();
    if (request.method == "POST") return accept_invitation(ctx, request, *ticket, account);
    // The empty form map means nothing typed, so the GET shows blank fields.
    return page_response(invitation_form(*ticket, account && account->password_hash, {}));
  });
}

http_response password_reset_page(const context& ctx, const http_request& request) {
  return guarded([&] {
    if (request.method == "POST") check_origin(ctx, request);
    std::optional<ticket_record> ticket;
    auto text = ticket_text(request);
    ctx.db.read(
        [&](storage::session& s) { ticket = find_ticket(s, ticket_kind::password_reset, text); });
    if (!ticket) return invalid_link_page();
    if (request.method == "POST") return reset_password(ctx, request, *ticket);
    return page_response(reset_form(*ticket));
  });
}

}  // namespace tankora::identity
