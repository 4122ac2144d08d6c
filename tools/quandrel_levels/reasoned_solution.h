#pragma once

// Solutions a person can reason out, written in words that name the points
// each cut runs through: vertices, points along edges, middles, centres of
// symmetry, crossings of lines drawn, the board's centre lines. The words
// are built into lines from the level's own numbers, each line drawn across
// the whole window as a player clicks it, so that a solution is checked by
// the game's own cutting without a coordinate written by hand.
//
// Everything is named on the level as it starts: polygon P is the P-th of
// the file, vertex V its V-th, edge E runs from vertex E to the next (the
// last back to vertex 1). The parts a cut makes are never named, which is
// what keeps the names the same whatever was cut before; the points a cut
// makes are its crossings with the cuts before it and with the polygons'
// edges.
//
// A statement is one of:
//   point NAME = POINT
//   cut through POINT and POINT
//   cut through POINT vertically | horizontally
//   cut through POINT parallel to LINE | perpendicular to LINE
//   cut along LINE
// where a POINT is one of:
//   vertex V of polygon P
//   middle | third | two thirds | quarter | three quarters of edge E of polygon P
//     (measured from the edge's first vertex)
//   middle of POINT and POINT
//   centre of polygon P, centre of polygons P, Q and R
//     (the mean of their vertices, which must be symmetric about it)
//   centre of the board
//   crossing of LINE and LINE
//   NAME
// and a LINE is one of:
//   cut N (a cut drawn before, from 1)
//   edge E of polygon P (the whole line it lies on)
//   the board's vertical centre line | the board's horizontal centre line

#include "levels/level.h"
#include "solver/board_cut.h"

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

/// A point in board units, in double: built from the level's floats.
struct ExactPoint {
    double x;
    double y;
};

/// The line a statement fixes: through two points of it.
struct ExactLine {
    ExactPoint from;
    ExactPoint to;

    /// Whether it runs along the board's rows or columns.
    bool axis_aligned() const;
};

/// One statement of a block, with the line of the file it is on.
struct ReasonedStatement {
    std::size_t line = 0;
    std::string text;
};

/// A level's solution as the file gives it: "level PATH", PATH relative to
/// the levels folder, then its statements.
struct ReasonedBlock {
    std::string path;
    std::size_t line = 0;
    std::vector<ReasonedStatement> statements;
};

/// The blocks of a file in order. Blank lines and lines starting with "#"
/// say nothing; a statement before the first "level" line is an error,
/// named with its line.
struct ReasonedFile {
    std::vector<ReasonedBlock> blocks;
    std::vector<std::string> errors;
};
ReasonedFile read_reasoned_file(std::istream& in);

/// What the statements of a block build on a level.
struct ReasonedCuts {
    /// The lines of the cuts, in order.
    std::vector<ExactLine> lines;
    /// Each line across the whole board, as a player clicks it: its ends
    /// whole units of the window's margin, outside the board.
    std::vector<BoardCut> cuts;
    /// Why the statements build nothing, naming the statement: a word not
    /// understood, a number out of range, a polygon that is not symmetric,
    /// lines that do not cross, a line through one point twice. Empty when
    /// all is well.
    std::string error;
};
ReasonedCuts build_reasoned_cuts(const Level& level, const std::vector<ReasonedStatement>& statements);

/// The cut a player clicks for the line, across the whole board: on each
/// side of the board, the whole unit of the area's margin nearest the line
/// (of equals, the one farthest out), so that the cut
/// strays from the line by less than those ends do. A line with no whole
/// unit of the margin on both sides gives a cut of two equal ends.
BoardCut across_area(const ExactLine& line, const CutArea& area);
