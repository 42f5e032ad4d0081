/*
 * Rewrites SQL text in two ways with a hand-written scanner. number_placeholders walks the text
 * one character at a time: it copies quoted literals, quoted identifiers and comments unchanged
 * and turns each other "?" into "$n". split_statements cuts a script into lines, gathers them
 * until one ends in ";", and keeps each piece that holds more than blanks and "--" comments,
 * trimmed of outer blanks.
 */
#include "storage/sql_text.h"

#include <cctype>

namespace tankora::storage {
namespace {

// Trims with isspace, so a "\r" from Windows line ends is removed as well; the cast to unsigned
// char keeps bytes above 127, such as UTF-8, valid for isspace.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool is_comment_line(std::string_view line) { return trim(line).starts_with("--"); }

bool only_blanks_and_comments(std::string_view text) {
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!trim(line).empty() && !is_comment_line(line)) return false;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return true;
}

}  // namespace

numbered_statement number_placeholders(std::string_view sql) {
  numbered_statement out;
  // Each "?" grows by one character as "$1" and by two from "$10", so a few spare bytes cover
  // short statements without reallocating.
  out.text.reserve(sql.size() + 8);
  std::size_t i = 0;
  // Copies sql[i, end) unchanged and moves i to end; each skipped region ends here.
  auto copy_until = [&](std::size_t end) {
    out.text.append(sql.substr(i, end - i));
    i = end;
  };
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside closes and reopens, which copies the same text.
      auto close = sql.find(c, i + 1);
      // For 'it''s', the first copy stops at the second quote and the next pass starts a new
      // literal at the third, so the output equals the input. An unterminated literal copies
      // everything to the end, numbering nothing after it.
      copy_until(close == std::string_view::npos ? sql.size() : close + 1);
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      auto newline = sql.find('\n', i);
      // The newline itself is not copied here; the next pass copies it as an ordinary character.
      copy_until(newline == std::string_view::npos ? sql.size() : newline);
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      // PostgreSQL nests block comments.
      std::size_t j = i + 2;
      int depth = 1;
      while (j < sql.size() && depth > 0) {
        if (sql.compare(j, 2, "/*") == 0) {
          ++depth;
          j += 2;
        } else if (sql.compare(j, 2, "*/") == 0) {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
      copy_until(j);
    } else if (c == '?') {
      out.text += '$';
      // The pre-increment numbers from $1, and parameters ends as the count of placeholders found.
      out.text += std::to_string(++out.parameters);
      ++i;
    } else {
      out.text += c;
      ++i;
    }
  }
  return out;
}

// Works line by line, so a ";" inside a line, as in CHECK (x <> ';'), never splits; only a ";"
// that is the line's last non-blank character does.
std::vector<std::string> split_statements(std::string_view script) {
  std::vector<std::string> statements;
  std::string current;
  auto finish = [&] {
    // Stores the trimmed piece, so a kept leading comment stays but the trailing newline added
    // below is dropped.
    if (!only_blanks_and_comments(current)) statements.emplace_back(trim(current));
    current.clear();
  };
  while (!script.empty()) {
    auto end = script.find('\n');
    std::string_view line = script.substr(0, end);
    // Drops the line and its "\n"; without a newline the rest of the script is the last line.
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    std::string_view content = trim(line);
    // A "--" line ending in ";" is treated as content, so "-- one per station;" inside a CREATE
    // TABLE stays in the statement.
    if (content.ends_with(';') && !is_comment_line(line)) {
      // Drop the ";" with anything after it on the line (only blanks, by trim).
      current.append(line.substr(0, line.rfind(';')));
      finish();
    } else {
      current.append(line);
      current += '\n';
    }
  }
  // Keeps a last statement that has no closing ";", and does nothing when the script ended with
  // one.
  finish();
  return statements;
}

}  // namespace tankora::storage
