#pragma once

// A level from the text of its file, read as the game reads one.

#include "levels/level.h"

#include <sstream>
#include <string>

inline Level read_level(const std::string& text)
{
    std::istringstream in(text);
    Level level = Level::fresh();
    level.read_from(in);
    return level;
}
