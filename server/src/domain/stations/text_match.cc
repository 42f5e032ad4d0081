/*
 * Implements search and name order with ICU. fold_case converts UTF-8 to a UnicodeString, applies
 * full case folding and converts back; contains_ignoring_case is a byte search on folded text.
 * compare_names uses a per-thread French collator, and when none exists or a comparison fails it
 * compares folded strings bytewise, which ignores case but not accents.
 */
#include "domain/stations/text_match.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace tankora::domain::stations {
namespace {

// Collators are cheap to use but not to make; one per thread avoids sharing a
// mutable ICU object between request threads.
const icu::Collator* french_collator() {
  thread_local std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(
        icu::Collator::createInstance(icu::Locale::getFrench(), status));
    // The lambda runs once per thread, so a failed createInstance leaves that thread on the folded
    // fallback for its whole life.
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return collator.get();
}

}  // namespace

std::string fold_case(std::string_view text) {
  auto unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  unicode.foldCase();
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

bool contains_ignoring_case(std::string_view text, std::string_view folded_needle) {
  return fold_case(text).find(folded_needle) != std::string::npos;
}

int compare_names(std::string_view a, std::string_view b) {
  if (const auto* collator = french_collator()) {
    UErrorCode status = U_ZERO_ERROR;
    auto order = collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    if (U_SUCCESS(status)) return static_cast<int>(order);
  }
  return fold_case(a).compare(fold_case(b));
}

}  // namespace tankora::domain::stations
