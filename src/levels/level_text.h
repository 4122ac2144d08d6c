#pragma once

#include "levels/level.h"
#include "levels/read_trace.h"

#include <string_view>

// The fast tier of the level reader: a level file held whole in memory,
// read without a stream. It must agree bit for bit with Level::read_from
// (level_format.cpp, the rule) on an istringstream of the same text in the
// classic locale: the same level, the same refusal, the same trace. The
// loader and read_level_file take it for every file read whole, and the
// stream reader for anything else.

/// Reads the text as Level::fresh().read_from reads a stream over it.
/// Throws Polygone::Bad_Polygone where that refuses it; a trace, when given,
/// is filled in the same way.
Level read_level_text(std::string_view text, ReadTrace* trace = nullptr);
