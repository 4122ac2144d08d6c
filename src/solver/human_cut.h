#pragma once

#include "levels/level.h"
#include "solver/board_cut.h"
#include "solver/search_stop.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The cuts a person might draw on a level as it stands, and how simple each
// looks. People cut along the board's axes, through the corners and the
// middles of edges, through the middle of a shape, along its mirror axes and
// where a line halves a shape; the hint search tries such cuts, simplest
// first, before anything else. Everything here measures in double: which
// cuts win is for Level::cut and Level::compute_score to say.

/// Half a unit: a line that passes this close to a point passes through it
/// to the eye, and whole-unit ends cannot always do better.
constexpr double ON_LINE_TOLERANCE = 0.5;

/// How a cut runs, simplest first.
enum class Slant { AXIS, DIAGONAL, OTHER };

/// The kinds of cut in the order a person tries them.
enum class CutTier {
    /// Horizontal, vertical, or a mirror axis of the level.
    AXIS,
    /// At 45 degrees.
    DIAGONAL,
    /// Through two notable points.
    TWO_POINTS,
    OTHER,
};

/// Which points a person's eye goes to: those of notable_points, or those
/// and the points a person constructs on the edges too.
enum class Notables {
    PLAIN,
    /// Also the thirds and quarters of every edge, from its first vertex:
    /// points that take a moment's construction, after the plain ones.
    CONSTRUCTED,
};

/// How simple a cut looks; the lesser look is the simpler one.
struct CutLook {
    CutTier tier = CutTier::OTHER;
    /// How many of two notable points the cut misses: 0, 1 or 2.
    int misses = 2;
    /// Whether it takes a constructed point to make its two: a line
    /// through plain points looks simpler.
    bool constructed = false;
    Slant slant = Slant::OTHER;
    /// Whether it runs along a mirror axis of the level.
    bool mirror = false;

    /// By tier, then misses, then plain points before constructed ones, then
    /// slant; a mirror axis first among equals.
    bool operator<(const CutLook& other) const;
    bool operator==(const CutLook& other) const;
};

/// A cut worth trying, with how it looks.
struct HumanCut {
    BoardCut cut;
    CutLook look;
    /// The parts it runs across, by index, as measured when it was made.
    std::vector<std::uint32_t> crossed;
};

/// The points a person's eye goes to: every vertex, the middle of every
/// edge, the area centroid of every part and of all of them together; each
/// place once.
std::vector<Point> notable_points(const Level& level);

/// How simple the cut looks on the level, with the level's notable points
/// and mirror axes.
CutLook look_of(const BoardCut& cut, const Level& level);

/// The most cuts kept for one level state: three times the most a state of
/// the shipped levels was seen to make (16,517). A level of many vertices
/// has as many lines through two of them as pairs of vertices, and a search
/// holds the cuts of every state on its way down.
constexpr std::size_t MOST_HUMAN_CUTS = 50000;

/// The cuts a person might draw next, each once, simplest first (and in the
/// order they were thought of among equals), leaving out those of a tier
/// above the given one; the first most of them when there are more. The
/// notable points are the plain ones, or the constructed ones too. Each
/// runs across at least one part, with both ends in the area and outside
/// every part: the mirror axes; the lines through notable points
/// horizontally, vertically, at 45 degrees and through a second notable
/// point; the horizontal and vertical lines that cut off a wanted share of
/// the level or of a part; the perpendiculars through the middles of edges.
/// Each line is cut across every run of the parts it meets, ends placed in
/// the gaps between them. When only is not empty, it says by index which
/// parts the cuts may run across, and only their notable points are drawn
/// through.
std::vector<HumanCut> human_cuts(const Level& level, const CutArea& area, CutTier max_tier = CutTier::OTHER,
                                 const std::vector<bool>& only = {}, std::size_t most = MOST_HUMAN_CUTS,
                                 Notables notables = Notables::PLAIN);

// The same cuts, made a line at a time, so that a search can stop in the
// middle of a level of many vertices and take up the making later: each
// line costs a look at every notable point, and a level of thousands of
// vertices has many lines.
class HumanCutMaker {
public:
    /// Keeps a copy of the level; the rest as human_cuts takes it.
    HumanCutMaker(const Level& level, const CutArea& area, CutTier max_tier = CutTier::OTHER,
                  const std::vector<bool>& only = {}, std::size_t most = MOST_HUMAN_CUTS,
                  Notables notables = Notables::PLAIN);
    ~HumanCutMaker();
    HumanCutMaker(HumanCutMaker&&) noexcept;
    HumanCutMaker& operator=(HumanCutMaker&&) noexcept;

    /// Makes cuts until all are made or the stop is due, within about the
    /// time of one cut's look; true once all are. Called again, it goes on
    /// where it stopped, and ends with what one call would have made.
    bool make(const SearchStop& stop = SearchStop());
    bool done() const;
    /// The cuts kept, in human_cuts' order: all of them once done, those
    /// made so far before. Takes them away.
    std::vector<HumanCut> take();

private:
    class Work;
    std::unique_ptr<Work> work_;
};
