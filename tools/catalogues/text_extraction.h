#pragma once

#include "text/po_file.h"

#include <string>
#include <vector>

// What the catalogues' template (po/quandrel.pot) holds: every English text
// of the sources that goes through the lookup, found where it is written,
// as tr("..."), trc("context", "..."), trn("...", "...", n) or
// english("..."), its adjacent literals joined as C++ joins them.

/// A text found, with the file it was first seen in.
struct FoundText {
    Catalogue::Entry entry;
    std::string where;
};

/// The texts of one source file, in order.
std::vector<FoundText> extract_texts(const std::string& source, const std::string& file_name);

/// The template of the texts of the sources, each text once, with its
/// header: the entries sorted by context and English.
PoFile template_of(const std::vector<FoundText>& texts);

/// Why a language's .po does not match the template, one line each: a
/// text missing or untranslated, a text the template lacks, a form
/// missing, a placeholder lost or added. Empty when it matches.
std::vector<std::string> mismatches(const PoFile& language, const PoFile& template_file);
