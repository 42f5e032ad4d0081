/*
 * Classifies database URLs by backend and masks passwords in URLs and messages. redact_url masks a
 * user-info password, then passes the whole string through hide_password_parameters, so
 * "password=" keys are masked in URL queries and libpq strings alike; parse_url uses it for its
 * error text. url_password finds the same secret unmasked so that scrub can remove it from other
 * text.
 */
#include "storage/url.h"

#include <cctype>

namespace tankora::storage {
namespace {

constexpr std::string_view hidden = "***";

// Only `text` is lower-cased, so `prefix` must be written in lower case.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Hides the value of every "password=" key, whether in a URL query or in a
// libpq "key=value" connection string that someone pasted where a URL belongs.
std::string hide_password_parameters(std::string text) {
  constexpr std::string_view key = "password=";
  for (std::size_t i = 0; i + key.size() <= text.size(); ++i) {
    // A key counts only at the start, after '?' or '&', or after white space, so "mypassword=x" is
    // left alone.
    bool at_boundary = i == 0 || text[i - 1] == '?' || text[i - 1] == '&' ||
                       std::isspace(static_cast<unsigned char>(text[i - 1]));
    if (!at_boundary || !starts_with_nocase(std::string_view(text).substr(i), key)) continue;
    std::size_t begin = i + key.size();
    std::size_t end = begin;
    // The value ends at '&', at white space or at the end of the text.
    while (end < text.size() && text[end] != '&' &&
           !std::isspace(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    text.replace(begin, end - begin, hidden);
    // Resumes just past the inserted mask (the loop's ++i adds the last step), so the mask is
    // never rescanned.
    i = begin + hidden.size() - 1;
  }
  return text;
}

}  // namespace

location parse_url(const std::string& url) {
  constexpr std::string_view sqlite_prefix = "sqlite:";
  // The prefix test is case-sensitive, and the rest, relative or absolute, is taken as the file
  // path as given.
  if (url.starts_with(sqlite_prefix)) {
    std::string path = url.substr(sqlite_prefix.size());
    if (path.empty()) {
      throw error(failure::other, "database URL \"sqlite:\" lacks a file path (use sqlite:PATH)");
    }
    if (path == ":memory:") {
      // Every pooled connection would get a database of its own.
      throw error(failure::other,
                  "database URL \"sqlite::memory:\" is not supported: use a file (sqlite:PATH)");
    }
    return {backend::sqlite, path};
  }
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
    return {backend::postgresql, url};
  }
  throw error(failure::other, "unsupported database URL \"" + redact_url(url) +
                                  "\": use sqlite:PATH or postgresql://USER@HOST:PORT/DATABASE");
}

std::string redact_url(std::string_view url) {
  std::string out(url);
  if (auto scheme_end = out.find("://"); scheme_end != std::string::npos) {
    std::size_t authority_begin = scheme_end + 3;
    std::size_t authority_end = out.find_first_of("/?#", authority_begin);
    if (authority_end == std::string::npos) authority_end = out.size();
    std::string_view authority =
        std::string_view(out).substr(authority_begin, authority_end - authority_begin);
    // The last '@' and the first ':' before it bound the password, so in "u:a@b@h" all of "a@b" is
    // masked: length at - colon - 1 = 5 - 1 - 1 = 3.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
      if (auto colon = authority.substr(0, at).find(':'); colon != std::string_view::npos) {
        std::size_t begin = authority_begin + colon + 1;
        out.replace(begin, at - colon - 1, hidden);
      }
    }
  }
  return hide_password_parameters(std::move(out));
}

std::string url_password(std::string_view url) {
  // A user-info password takes precedence; the parameter scan below runs only when there is none.
  if (auto scheme_end = url.find("://"); scheme_end != std::string_view::npos) {
    std::string_view rest = url.substr(scheme_end + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
      std::string_view user_info = authority.substr(0, at);
      if (auto colon = user_info.find(':'); colon != std::string_view::npos) {
        return std::string(user_info.substr(colon + 1));
      }
    }
  }
  constexpr std::string_view key = "password=";
  for (std::size_t i = 0; i + key.size() <= url.size(); ++i) {
    bool at_boundary = i == 0 || url[i - 1] == '?' || url[i - 1] == '&' ||
                       std::isspace(static_cast<unsigned char>(url[i - 1]));
    if (at_boundary && starts_with_nocase(url.substr(i), key)) {
      std::string_view value = url.substr(i + key.size());
      // Only the first matching key is read, up to '&', space, tab or newline.
      return std::string(value.substr(0, value.find_first_of("& \t\n")));
    }
  }
  return {};
}

std::string scrub(std::string message, std::string_view secret) {
  if (secret.empty()) return message;
  for (auto at = message.find(secret); at != std::string::npos;
       at = message.find(secret, at + hidden.size())) {
    message.replace(at, secret.size(), hidden);
  }
  return message;
}

}  // namespace tankora::storage
