#pragma once
// A document drawn as PDF with cairo and Pango in DejaVu Sans (subset embedded
// by cairo, so every French accent and "FCFA" shows on any reader).
//
// Layout: A4 portrait, or landscape when any table has more than 7 columns.
// The first page opens with the organization, the title, the period and the
// generation time, then the summary cards. Tables follow, paged with their
// column header (and section title, marked "(suite)"/"(continued)") repeated
// on each page, zebra rows, right-aligned cells where the column says so, and
// the totals row in bold, never left alone at the top of a page. Columns are
// as wide as their widest text while the page allows (see column::width); a
// cell still too long ends in an ellipsis (the PDF's text layer keeps the whole
// text for copying and search); line breaks in cells become spaces.
// Every page carries "Page N / M" in its footer. Metadata: the title, and
// "Tankora" as creator; dates from document::created when given.
//
// Thread safety: callable from any number of threads at once. Each call makes
// its own Pango font map, context and cairo surface and shares none of them;
// what the libraries keep process-wide (fontconfig's configuration, cairo's and
// FreeType's font caches) is guarded inside those libraries.
#include <string>

#include "reports/document.h"

namespace tankora::reports {

// The bytes of the PDF file. Throws std::invalid_argument for a malformed
// table (as to_csv does) and std::runtime_error when cairo fails to draw.
std::string to_pdf(const document& d);

}  // namespace tankora::reports
