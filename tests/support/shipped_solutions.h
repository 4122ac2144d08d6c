#pragma once

// The stored perfect solutions of the shipped levels
// (tests/levels/shipped_solutions.txt): "PATH (x0,y0)-(x1,y1) ..." per
// line, PATH relative to the levels folder, each cut as the window pixels a
// player clicks; "#" starts a comment line.

#include "levels/window_layout.h"
#include "solver/board_cut.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

/// The cuts of each level in board units, by path; a malformed cut is left
/// out, so that the level's replay fails.
inline std::map<std::string, std::vector<BoardCut>> read_shipped_solutions(const std::string& file)
{
    std::map<std::string, std::vector<BoardCut>> solutions;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string path, cut;
        words >> path;
        std::vector<BoardCut>& cuts = solutions[path];
        while (words >> cut) {
            BoardCut c{};
            if (std::sscanf(cut.c_str(), "(%d,%d)-(%d,%d)", &c.x0, &c.y0, &c.x1, &c.y1) != 4)
                continue;
            cuts.push_back({c.x0 - BOARD_OFFSET, c.y0 - BOARD_OFFSET, c.x1 - BOARD_OFFSET, c.y1 - BOARD_OFFSET});
        }
    }
    return solutions;
}
