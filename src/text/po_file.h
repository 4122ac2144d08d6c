#pragma once

#include "text/catalogue.h"

#include <string>
#include <vector>

// The sources of the catalogues: gettext's .po files, English as the
// source language, each entry an optional msgctxt, a msgid (the English,
// byte for byte as the game shows it), an optional msgid_plural and its
// msgstr or msgstr[N] forms. Read at build time into a Catalogue, whose
// bytes are the file the game loads; the tests read them too.

struct PoFile {
    /// The entries in the file's order; the header is the entry with no
    /// English and no context.
    std::vector<Catalogue::Entry> entries;
    /// Each entry's "#." and "#," comment lines, kept for writing back.
    std::vector<std::string> comments;
    /// Why the file was refused, with its line; empty when it was read.
    std::string error;
};

/// Reads a .po text; entries marked obsolete ("#~") are left out. A
/// malformed line refuses the whole file, naming the line.
PoFile read_po(const std::string& text);

/// The .po text of the entries, with their comments if given.
std::string write_po(const PoFile& file);

/// The text as a .po string literal, quotes and escapes included.
std::string po_quoted(const std::string& text);
