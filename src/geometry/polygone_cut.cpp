#include "geometry/polygone.h"

#include "geometry/diagnostics.h"
#include "geometry/internal/cut_index.h"
#include "geometry/internal/direct_cut.h"
#include "geometry/internal/position_cut.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

// Cutting a polygon by a line, in three tiers that give the same pieces.
// Polygone::cut tries the position cut first (position_cut.cpp), which works
// on outline positions where every point is equal only to itself and gives
// up on every case it cannot be sure of. The steps below then do the cut:
// find_crossings, find_chords, deal_sides and chain_rings, asking their
// lookups through the index of cut_index.h (Method::INDEXED). The direct way,
// the same steps with every lookup compared with every point
// (Method::DIRECT), is only for tests to compare with, through cut_directly.
//
// A stretch of the cut between two crossings is a chord when its middle
// lies in the polygon. Where the two crossings nearly coincide (the two
// edges of a slit, a corner passed a hair beside) and the middle lies
// within rounding of an edge crossed there, or where any edge passes so
// close to the middle that the containment would come from the angle sum,
// the middle cannot be trusted, and the winding of the boundary about the
// stretch decides instead (tie_chords). The position cut counts the same
// winding on its positions. Crossings sort along the cut by their places
// along it, so that crossings a float step apart on a steep cut keep their
// order, and two that follow each other in the outline have no chord.
//
// The walk deals each crossing's chord to the side it arrives from. At a
// crossing that follows another in the outline, the edge between them goes
// to the other side where the first dealt a chord (deal_sides), and where
// the boundary only touches the line between two chords each side takes
// one (touch_chords). The chains close a ring on the latest point they
// hold that equals its end, either way round.
//
// The sides of points that decide where the boundary crosses the line, on
// which side a stretch lies and how the boundary winds are exact
// (Segment::exact_side): the float side test can round the sign of a point
// a hair beside the line the wrong way, and an edge would then be crossed
// that is not, or one that is be missed.

namespace {

using cut_index::LineContainment;
using cut_index::Method;
using cut_index::NONE;
using cut_index::PointList;

/// What find_crossings finds, with the place among the sorted crossings of
/// each edge's own crossing, or NONE.
struct Crossings {
    CutOutline found;
    std::vector<std::size_t> of_edge;
};

Crossings find_crossings(const Polygone& polygon, const Segment& cut, const LineContainment& inside, Method method)
{
    if (inside.contains(cut.start()) || inside.contains(cut.end()))
        throw Polygone::Coupe_Vide();

    const std::vector<Point>& vertices = polygon.vertices();
    PointList corners(method, vertices.size());
    for (const Point& v : vertices)
        corners.push(v);
    PointList crossings(method, 16);
    Crossings result;
    const std::size_t n = vertices.size();
    result.of_edge.assign(n, NONE);
    for (std::size_t i = 0; i < n; ++i) {
        const Segment edge(vertices[i], vertices[(i + 1) % n]);
        result.found.outline.push_back(vertices[i]);
        // One edge along the cut makes the whole cut empty, whatever was
        // crossed before. Comparing slopes and intercepts misses many such
        // edges, the intercepts being computed from different points and
        // rounded apart; the exact side test does not.
        if (edge.same_line(cut) || (cut.exact_side(edge.start()) == 0 && cut.exact_side(edge.end()) == 0))
            throw Polygone::Coupe_Vide();
        const std::optional<Point> found = edge.crossing_with(cut);
        if (!found)
            continue;
        const Point& crossing = *found;
        // A crossing on a vertex is reported by both of its edges: it is kept
        // once among the crossings and never inserted in the outline. The
        // walk takes a vertex equal to a crossing either way round for it:
        // inserted beside it, the crossing would make a null edge.
        std::size_t k = crossings.lowest_equal_to(crossing);
        if (k == NONE) {
            k = crossings.size();
            crossings.push(crossing);
        }
        result.of_edge[i] = k;
        if (!corners.equal_either_way(crossing))
            result.found.outline.push_back(crossing);
    }
    std::vector<std::size_t> order(crossings.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    const std::vector<Point> unsorted(crossings.begin(), crossings.end());
    cut_index::sort_along_cut(
        order, [&](std::size_t k) -> const Point& { return unsorted[k]; }, cut_index::onwards(cut));
    std::vector<std::size_t> rank(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        rank[order[k]] = k;
        result.found.intersections.push_back(unsorted[order[k]]);
    }
    for (std::size_t& k : result.of_edge)
        k = k == NONE ? NONE : rank[k];
    if (result.found.intersections.size() < 2)
        throw Polygone::Coupe_Vide();
    return result;
}

/// Whether two crossings are one point to some lookup of the walk: a chord
/// between them would have no length, and reversed it would be null.
bool equal_either_way(const Point& a, const Point& b)
{
    return a.equals(b) || b.equals(a);
}

// For each pair of sorted crossings next to each other, whether the two
// follow each other in the outline. The boundary itself joins them then,
// along the line within rounding: an edge from a vertex on the line to one
// a hair beside it, whose crossing rounds onto it. The walk deals that edge
// to one side; a chord between the two would double it, and a ring would
// close on two points. The outline's points are found among the crossings
// either way round, since the walk takes a point for a crossing one way and
// a chord's end the other.
std::vector<char> following_pairs(const std::vector<Point>& outline, const PointList& crossing_points)
{
    std::vector<char> following(crossing_points.size(), 0);
    std::size_t before = crossing_points.lowest_equal_either_way(outline.back());
    for (const Point& p : outline) {
        const std::size_t here = crossing_points.lowest_equal_either_way(p);
        if (here != NONE && before != NONE && (here == before + 1 || before == here + 1))
            following[std::min(here, before)] = 1;
        before = here;
    }
    return following;
}

// The crossings all lie on the cut's line, and so do their middles: the
// containment along that line answers for them. Where the winding was
// counted (ties given), it answers for the stretches whose middle is in
// doubt. Crossings that follow each other in the outline (following given)
// have no chord between them.
// Where the middles were asked already (contained given), their answers
// stand.
std::vector<Segment> find_chords(const std::vector<Point>& intersections, const LineContainment& inside,
                                 const std::vector<char>* ties = nullptr, const std::vector<char>* doubtful = nullptr,
                                 const std::vector<char>* following = nullptr,
                                 const std::vector<char>* contained = nullptr)
{
    std::vector<Segment> chords;
    for (std::size_t k = 0; k + 1 < intersections.size(); ++k) {
        const Point& a = intersections[k];
        const Point& b = intersections[k + 1];
        if (equal_either_way(a, b) || (following && (*following)[k]))
            continue;
        if (ties && (*doubtful)[k]) {
            if ((*ties)[k])
                chords.emplace_back(a, b);
            continue;
        }
        // A middle outside means the cut runs through a notch between a and b.
        if (contained ? (*contained)[k] != 0 : inside.contains(Point((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f)))
            chords.emplace_back(a, b);
    }
    return chords;
}

// For each pair of sorted crossings next to each other, whether they nearly
// coincide and their middle lies within rounding of an edge crossed at
// either of them.
std::vector<char> doubtful_middles(const Polygone& polygon, const Crossings& crossings)
{
    const std::vector<Point>& intersections = crossings.found.intersections;
    const std::vector<Point>& vertices = polygon.vertices();
    const std::size_t n = vertices.size();
    std::vector<char> doubtful(intersections.size(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = crossings.of_edge[i];
        if (k == NONE)
            continue;
        for (std::size_t pair = k == 0 ? 0 : k - 1; pair <= k && pair + 1 < intersections.size(); ++pair) {
            const Point& a = intersections[pair];
            const Point& b = intersections[pair + 1];
            const Point middle((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f);
            if (cut_index::nearly_coincide(a, b) &&
                cut_index::middle_in_doubt(middle, vertices[i], vertices[(i + 1) % n]))
                doubtful[pair] = 1;
        }
    }
    return doubtful;
}

// For each pair not in doubt already, whether its middle lies in the
// polygon, where the containment along the line answers away from the
// edges; where an edge passes so close to it that the angle sum would
// answer, the pair is in doubt too.
std::vector<char> middles_inside(const std::vector<Point>& intersections, const LineContainment& inside,
                                 std::vector<char>& doubtful)
{
    std::vector<char> contained(intersections.size(), 0);
    for (std::size_t pair = 0; pair + 1 < intersections.size(); ++pair) {
        if (doubtful[pair])
            continue;
        const Point& a = intersections[pair];
        const Point& b = intersections[pair + 1];
        const std::optional<bool> inside_middle =
            inside.contains_away_from_edges(Point((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f));
        if (inside_middle)
            contained[pair] = *inside_middle ? 1 : 0;
        else
            doubtful[pair] = 1;
    }
    return contained;
}

/// Whether any pair is in doubt.
bool any_doubtful(const std::vector<char>& doubtful)
{
    for (const char d : doubtful) {
        if (d)
            return true;
    }
    return false;
}

// For each sorted crossing, whether the stretch of the cut right after it is
// a chord by the winding of the boundary about it. The winding number is
// counted from the cut's start, which lies outside, crossing by crossing:
// it needs no point between two crossings, only the exact sides of the
// crossed edges' ends, so it holds however close the crossings are. An
// edge whose ends lie on different sides of the cut adds or takes one at
// its own crossing, as find_crossings found it; a point on the line counts
// with the positive side, so that an edge that only touches the line from
// there adds nothing and the two edges of a vertex on the line where the
// boundary turns back cancel.
std::vector<char> tie_chords(const Polygone& polygon, const Segment& cut, const Crossings& crossings)
{
    const std::vector<Point>& intersections = crossings.found.intersections;
    const std::vector<Point>& vertices = polygon.vertices();
    const std::size_t n = vertices.size();
    std::vector<int> upper(n);
    for (std::size_t i = 0; i < n; ++i)
        upper[i] = cut.exact_side(vertices[i]) >= 0 ? 1 : 0;
    std::vector<int> change(intersections.size(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const int rise = upper[(i + 1) % n] - upper[i];
        if (rise != 0 && crossings.of_edge[i] != NONE)
            change[crossings.of_edge[i]] += rise;
    }
    std::vector<char> chord(intersections.size(), 0);
    int winding = 0;
    for (std::size_t k = 0; k < intersections.size(); ++k) {
        winding += change[k];
        chord[k] = winding == 1 || winding == -1;
    }
    return chord;
}

/// The chords the two sides take at a crossing where the boundary touches
/// the line.
struct TouchChords {
    Segment touching;
    Segment other;
};

// Where the boundary only touches the line at a crossing, coming from prev
// and going on to next on the same side, with chords along the line on
// both sides of the crossing, the side it touches from holds two rings
// there and the other side one that passes along the line: each needs one
// of the two chords from the crossing, and the walk, which deals one chord
// a crossing, would leave chains open. The rings of the touching side stay
// out of the notch between its two edges: the one that arrives takes the
// chord on the side of prev, which is the chord towards the crossings after
// along the cut when prev, the crossing and next turn against the touching
// side seen along the cut that way, and the other side takes the other
// chord. So the walk deals them for the line moved a hair towards the
// touching side, the tip between its two crossings there of no area.
// Nothing where it is not such a touch, or the turn cannot tell. before is
// the chord that ends at the crossing, found first; the crossings are
// sorted by x, or by y along a vertical cut.
std::optional<TouchChords> touch_chords(const std::vector<Segment>& chords, std::size_t before, const Point& prev,
                                        const Point& cur, const Point& next, int side, const Segment& cut)
{
    if (before + 1 >= chords.size() || !equal_either_way(chords[before + 1].start(), cur))
        return std::nullopt;
    if (cut.exact_side(next) != side || equal_either_way(cur, prev))
        return std::nullopt;
    const double dx = double(cut.end().x()) - cut.start().x();
    const double dy = double(cut.end().y()) - cut.start().y();
    const int onwards = (dx != 0 ? dx > 0 : dy > 0) ? 1 : -1;
    const int turn = onwards * side * Segment(cur, prev).exact_side(next);
    if (turn == 0)
        return std::nullopt;
    const Segment& after = chords[before + 1];
    const Segment back(cur, chords[before].start());
    return turn > 0 ? TouchChords{after, back} : TouchChords{back, after};
}

// Whether the rules, as they read, would find the boundary parting from
// the line at a crossing on a vertex where it only touches the line: the
// float sides of its neighbours differ, or their edges' crossings solved
// from the slopes round apart from the vertex. Where they find one point,
// with one chord dealt there, they leave the cut empty, as they always have
// for a line exactly through a notch; the shipped levels were made and
// rated with that answer, and keep it.
bool rules_part_there(const Point& prev, const Point& cur, const Point& next, const Segment& cut)
{
    if (cut.side(prev) != cut.side(next))
        return true;
    if (equal_either_way(cur, prev) || equal_either_way(cur, next))
        return false;
    const Point a = Segment(prev, cur).solved_crossing(cut);
    const Point b = Segment(cur, next).solved_crossing(cut);
    return !equal_either_way(a, cur) || !equal_either_way(b, cur);
}

SideEdges deal_sides(const Polygone& polygon, const Segment& cut, Method method)
{
    const LineContainment inside(polygon, cut.start(), cut.end(), method);
    const Crossings crossings = find_crossings(polygon, cut, inside, method);
    const CutOutline& found = crossings.found;
    const std::vector<Point>& outline = found.outline;
    // The winding is only counted where some middle is in doubt, which is
    // rare; elsewhere the middles decide, as they always have.
    std::vector<char> doubtful = doubtful_middles(polygon, crossings);
    const std::vector<char> contained = middles_inside(found.intersections, inside, doubtful);
    std::vector<char> ties;
    if (any_doubtful(doubtful))
        ties = tie_chords(polygon, cut, crossings);
    PointList crossing_points(method, found.intersections.size());
    for (const Point& p : found.intersections)
        crossing_points.push(p);
    const std::vector<char> following = following_pairs(outline, crossing_points);
    const std::vector<Segment> chords =
        find_chords(found.intersections, inside, ties.empty() ? nullptr : &ties, &doubtful, &following, &contained);
    // Chord c's start stands at 2c and its end at 2c + 1, so the lowest
    // position found is the first chord, with its start tested first.
    PointList chord_ends(method, 2 * chords.size());
    for (const Segment& chord : chords) {
        chord_ends.push(chord.start());
        chord_ends.push(chord.end());
    }

    // The side mark s, as cut_index.h has it. A walk that starts on a
    // crossing arrives there from the side of the outline's last point off
    // the crossings, as it does at every other crossing: the edge to a
    // crossing that follows goes to that side. Only an outline of crossings
    // alone leaves the mark at 0.
    SideEdges sides;
    Point prev = outline.back();
    int s = 0;
    if (!crossing_points.equal_either_way(prev)) {
        s = cut.exact_side(prev) == 1 ? 1 : -1;
    } else {
        for (std::size_t k = outline.size() - 1; k-- > 0 && s == 0;) {
            if (!crossing_points.equal_either_way(outline[k]))
                s = cut.exact_side(outline[k]) == 1 ? 2 : -2;
        }
    }

    // Crossings near the origin that are tolerantly equal are one point to
    // the walk, and so are crossings of edges that fold back along each
    // other. Where the boundary leaves such a point and comes back to it
    // without meeting another crossing, the loop closes on itself, and the
    // chord there is the one of the first arrival: appended again on each
    // return, it would be left over on some side, whose chain then never
    // closes. A loop through one point only goes there and back, with no
    // area, and would close a ring of two points: it is dealt to neither
    // side. The walk begins within the loop from the outline's last
    // crossing, whose points after it it meets last.
    std::size_t last_crossing = NONE;
    std::size_t points_since = 0;
    for (std::size_t k = outline.size(); k-- > 0 && last_crossing == NONE;) {
        if (crossing_points.equal_either_way(outline[k]))
            last_crossing = crossing_points.lowest_equal_either_way(outline[k]);
        else
            ++points_since;
    }
    // The points of the loop the walk has dealt so far, and whether the
    // one before the first crossing, the outline's last point, is to be
    // left out when the walk comes to it.
    std::size_t points_dealt = 0;
    bool leave_out_last = false;
    // Two crossings that follow each other in the outline are joined by an
    // edge along the line, within rounding: from a vertex on it to one a
    // hair beside it, whose crossing rounds onto it. The ring that arrived
    // at the first leaves it along its chord, where it has one, and the
    // edge is then the other side's, whose ring passes along the line
    // there; without a chord, the ring goes on along the edge. Whether the
    // point before is a crossing that deals a chord:
    bool after_chord = crossing_points.equal_either_way(prev) && chord_ends.lowest_equal_either_way(prev) != NONE;

    for (std::size_t k = 0; k < outline.size(); ++k) {
        const Point& cur = outline[k];
        if (crossing_points.equal_either_way(cur)) {
            if (s == 0) {
                geometry_diagnostics() << "two following points are intersections" << std::endl;
                continue;
            }
            if (after_chord && (s == 2 || s == -2))
                s = -s;
            std::vector<Segment>& edges = s > 0 ? sides.positive : sides.negative;
            const std::size_t here = crossing_points.lowest_equal_either_way(cur);
            const bool returned = here == last_crossing;
            if (returned && points_since == 1) {
                if (points_dealt == 1)
                    edges.pop_back();
                else
                    leave_out_last = true;
            } else {
                edges.emplace_back(prev, cur);
                const std::size_t end = chord_ends.lowest_equal_either_way(cur);
                std::optional<TouchChords> touch;
                if (end != NONE && !returned && end % 2 == 1 && (s == 1 || s == -1)) {
                    const Point& next = outline[k + 1 == outline.size() ? 0 : k + 1];
                    if (!crossing_points.equal_either_way(next) &&
                        (cut.exact_side(cur) != 0 || rules_part_there(prev, cur, next, cut)))
                        touch = touch_chords(chords, end / 2, prev, cur, next, s, cut);
                }
                if (touch) {
                    edges.push_back(touch->touching);
                    (s > 0 ? sides.negative : sides.positive).push_back(touch->other);
                } else if (end != NONE && !returned) {
                    const Segment& chord = chords[end / 2];
                    edges.push_back(end % 2 == 0 ? chord : Segment(chord.end(), chord.start()));
                }
                after_chord = touch || (end != NONE && !returned);
            }
            last_crossing = here;
            points_since = 0;
            points_dealt = 0;
            s = cut_index::mark_after_crossing(s);
            prev = cur;
            continue;
        }
        s = cut_index::side_after_point(s, [&] { return cut.exact_side(cur); });
        after_chord = false;
        std::vector<Segment>& edges = s > 0 ? sides.positive : sides.negative;
        if (!(leave_out_last && k + 1 == outline.size()))
            edges.emplace_back(prev, cur);
        prev = cur;
        ++points_since;
        ++points_dealt;
    }
    return sides;
}

// Chains one side's directed edges into closed rings and appends those of at
// least MIN_PIECE_AREA to pieces. The edges taken so far form a stack whose
// starts are the open chain; a ring always closes on the latest of them, so
// closing it pops the stack and the next edge of the side is taken next.
// A cut exactly through a reflex vertex can deal the edge that would close a
// chain to the other side; such a chain runs out of edges, and the whole cut
// is then taken as empty rather than losing part of the polygon's area.
void chain_rings(const std::vector<Segment>& edges, std::vector<Polygone>& pieces, Method method)
{
    PointList open(method, edges.size());
    std::size_t next = 0;
    while (next < edges.size() || open.size() > 0) {
        if (next == edges.size())
            throw Polygone::Coupe_Vide();
        const Segment& edge = edges[next++];
        open.push(edge.start());
        // Either way round, as the walk finds crossings: a chord from a
        // crossing that a vertex equals one way only closes the ring there.
        // A point the chain holds twice, where the boundary touches the line,
        // closes the ring opened last, within the other.
        const std::size_t j = open.highest_equal_either_way(edge.end());
        if (j == NONE)
            continue;
        // A ring of two points goes there and back along one edge, as a
        // list that comes back to a vertex it had makes it: it has no area.
        if (open.size() - j < 3) {
            open.shorten(j);
            continue;
        }
        const Polygone ring(std::vector<Point>(open.begin() + std::ptrdiff_t(j), open.end()));
        open.shorten(j);
        if (ring.area() >= MIN_PIECE_AREA)
            pieces.push_back(ring);
    }
}

std::vector<Polygone> cut_by(const Polygone& polygon, const Segment& cut, Method method)
{
    std::vector<Polygone> pieces;
    try {
        const SideEdges sides = deal_sides(polygon, cut, method);
        chain_rings(sides.positive, pieces, method);
        chain_rings(sides.negative, pieces, method);
    } catch (const Polygone::Coupe_Vide&) {
        return {};
    }
    return pieces;
}

} // namespace

CutOutline Polygone::add_intersection(const Segment& cut) const
{
    return find_crossings(*this, cut, LineContainment(*this, cut.start(), cut.end(), Method::INDEXED), Method::INDEXED)
        .found;
}

std::vector<Segment> Polygone::inner_chords(const std::vector<Point>& intersections) const
{
    if (intersections.size() < 2)
        return {};
    return find_chords(intersections,
                       LineContainment(*this, intersections.front(), intersections.back(), Method::INDEXED));
}

SideEdges Polygone::split_sides(const Segment& cut) const
{
    return deal_sides(*this, cut, Method::INDEXED);
}

// One pass finds the box around the vertices, and whether the angle sum
// must answer itself: a coordinate too large for the containment along the
// line (a NaN among them), or a null edge, which makes it throw; a polygon
// known to have no two vertices tolerantly equal has none, and its edges
// are not looked at. An end farther than LineContainment::NEAR beyond the
// box is that far from every edge, where the winding number answers, and
// it is 0 there; the other ends are asked of the containment along the
// line, which keeps the angle sum for the doubtful ones.
bool Polygone::contains_an_end(const Segment& line) const
{
    const Point& a = line.start();
    const Point& b = line.end();
    const std::vector<Point>& v = vertices();
    const std::size_t n = v.size();
    const auto ordinary = [](const Point& p) {
        return std::fabs(p.x()) <= LineContainment::LARGEST && std::fabs(p.y()) <= LineContainment::LARGEST;
    };
    bool usable = ordinary(a) && ordinary(b) && n >= 3;
    float left = 0, right = 0, top = 0, bottom = 0;
    if (n > 0) {
        left = right = v[0].x();
        top = bottom = v[0].y();
    }
    // Branch-free, so that it runs as fast as the vertices can be read.
    int not_a_number = 0;
    for (const Point& p : v) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
        not_a_number |= int(p.x() != p.x()) | int(p.y() != p.y());
    }
    // Without a NaN, every coordinate lies within the box.
    constexpr float LARGEST = LineContainment::LARGEST;
    usable = usable && !not_a_number && left >= -LARGEST && right <= LARGEST && top >= -LARGEST && bottom <= LARGEST;
    if (usable && vertices_.facts().apart() != VertexFacts::Apart::YES) {
        for (std::size_t i = 0; i < n && usable; ++i)
            usable = !v[i].equals(v[i + 1 == n ? 0 : i + 1]);
    }
    if (!usable)
        return contains(a) || contains(b);
    const double margin = LineContainment::NEAR;
    const auto beside = [&](const Point& p) {
        return double(p.x()) < double(left) - margin || double(p.x()) > double(right) + margin ||
               double(p.y()) < double(top) - margin || double(p.y()) > double(bottom) + margin;
    };
    const bool a_beside = beside(a);
    const bool b_beside = beside(b);
    if (a_beside && b_beside)
        return false;
    const LineContainment inside(*this, a, b, Method::INDEXED);
    return (!a_beside && inside.contains(a)) || (!b_beside && inside.contains(b));
}

std::vector<Polygone> Polygone::cut(const Segment& cut) const
{
    if (std::optional<std::vector<Polygone>> pieces = cut_on_positions(*this, cut, vertices_.facts()))
        return std::move(*pieces);
    return cut_by(*this, cut, Method::INDEXED);
}

std::vector<Polygone> cut_directly(const Polygone& polygon, const Segment& cut)
{
    return cut_by(polygon, cut, Method::DIRECT);
}
