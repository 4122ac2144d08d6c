#pragma once

#include "geometry/point.h"
#include "geometry/segment.h"

#include <atomic>
#include <cstddef>
#include <istream>
#include <utility>
#include <vector>

// A closed polygon of the board: the ordered vertices, the last one joined
// back to the first. The vertices may run either way and may cross; every
// edge is built as a Segment when it is measured, so two tolerantly equal
// consecutive vertices make contains and area throw Segment::Segment_Null.
//
// Cutting by a line is tried in tiers that give the same pieces. cut first
// works on outline positions, where every point is equal only to itself, and
// gives up on every case it cannot be sure of; the indexed steps then do the
// cut, each an operation of its own so that it can be checked on its own:
// add_intersection, inner_chords, split_sides and cut, which chains each
// side's edges into the pieces. The direct way of direct_cut.h, the steps
// without their index, is only for tests to compare with.

/// A closed ring of smaller area is not a piece of a cut and is dropped.
constexpr double MIN_PIECE_AREA = 1.0;

/// Why reading a level file refused it: the level reader's own record.
struct ReadTrace;

/// What add_intersection finds.
struct CutOutline {
    /// The vertices in order, each new crossing point inserted right after the
    /// vertex its edge starts at; a crossing on a vertex is not repeated.
    std::vector<Point> outline;
    /// The distinct crossing points, in their order along the cut.
    std::vector<Point> intersections;
};

/// The directed edges dealt to each side of a cut by split_sides.
struct SideEdges {
    /// Where the cut's side test gives +1.
    std::vector<Segment> positive;
    std::vector<Segment> negative;
};

/// What the cut has learnt of a polygon's vertices, kept for the polygon's
/// next cuts: whether no two vertices are tolerantly equal, which takes a
/// pass over them all to find. Read and written by cuts on any thread.
class VertexFacts {
public:
    enum class Apart : unsigned char { UNKNOWN, YES, NO };

    VertexFacts() = default;
    // noexcept, so that vectors of polygons move them as they grow.
    VertexFacts(const VertexFacts& other) noexcept : apart_(other.apart_.load(std::memory_order_relaxed)) {}
    VertexFacts& operator=(const VertexFacts& other) noexcept
    {
        apart_.store(other.apart_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }

    Apart apart() const { return Apart(apart_.load(std::memory_order_relaxed)); }
    /// Two cuts that learn it at once learn the same.
    void learn_apart(bool apart)
    {
        apart_.store(static_cast<unsigned char>(apart ? Apart::YES : Apart::NO), std::memory_order_relaxed);
    }
    void forget() { apart_.store(static_cast<unsigned char>(Apart::UNKNOWN), std::memory_order_relaxed); }

private:
    std::atomic<unsigned char> apart_{static_cast<unsigned char>(Apart::UNKNOWN)};
};

/// A polygon's vertex list with its facts: every operation that may change
/// a vertex forgets them first, the level reader's in place among them (it
/// uses the list as the vector it offers the same operations of).
class VertexList {
public:
    VertexList() = default;
    explicit VertexList(const std::vector<Point>& points) : points_(points) {}
    explicit VertexList(std::vector<Point>&& points) : points_(std::move(points)) {}

    const std::vector<Point>& points() const { return points_; }
    /// Writable from the const operations that cut.
    VertexFacts& facts() const { return facts_; }

    std::size_t size() const { return points_.size(); }
    const Point& operator[](std::size_t i) const { return points_[i]; }
    std::vector<Point>::const_iterator begin() const { return points_.begin(); }
    std::vector<Point>::const_iterator end() const { return points_.end(); }

    Point& operator[](std::size_t i)
    {
        facts_.forget();
        return points_[i];
    }
    std::vector<Point>::iterator begin()
    {
        facts_.forget();
        return points_.begin();
    }
    std::vector<Point>::iterator end()
    {
        facts_.forget();
        return points_.end();
    }
    void reserve(std::size_t n) { points_.reserve(n); }
    void resize(std::size_t n)
    {
        facts_.forget();
        points_.resize(n);
    }
    void push_back(const Point& p)
    {
        facts_.forget();
        points_.push_back(p);
    }
    Point& emplace_back()
    {
        facts_.forget();
        return points_.emplace_back();
    }

private:
    std::vector<Point> points_;
    mutable VertexFacts facts_;
};

class Polygone {
public:
    /// A vertex list that is not a polygon: fewer than three vertices, or a
    /// vertex off the board in a level file.
    class Bad_Polygone {};
    /// A cut line that does not divide the polygon; never leaves cut().
    class Coupe_Vide {};

    Polygone() = default;
    /// The vertices in the order given. Throws Bad_Polygone for fewer than three.
    explicit Polygone(const std::vector<Point>& vertices);
    /// The same, taking the list over.
    explicit Polygone(std::vector<Point>&& vertices);
    /// Reads a polygon of a level file (read_from) and throws Bad_Polygone
    /// when it has fewer than three vertices. A trace, when given, says why.
    explicit Polygone(std::istream& in, ReadTrace* trace = nullptr);

    /// Reads a vertex count, then that many points, each checked against the
    /// board as soon as it is read. Throws Bad_Polygone for a point off the
    /// board, and for a count larger than the rest of the stream can hold.
    /// The only way to a polygon of fewer than three vertices. Defined with
    /// the rest of the level file format, in levels/level_format.cpp.
    std::istream& read_from(std::istream& in, ReadTrace* trace = nullptr);

    const std::vector<Point>& vertices() const { return vertices_.points(); }

    /// Whether p lies inside or on the boundary, by the sum of the angles
    /// under which the edges are seen from p. Throws Segment::Segment_Null.
    bool contains(const Point& p) const;
    /// contains(line.start()) || contains(line.end()), the same answer and
    /// the same exception, without the angle sum where the answer is
    /// certain: an end away from the box around the vertices, or one the
    /// winding along the line answers, as the cut asks it.
    bool contains_an_end(const Segment& line) const;
    /// Never negative, whichever way the vertices run. Throws Segment::Segment_Null.
    double area() const;
    /// The mean of the vertices (not the centroid); the polygon must have vertices.
    Point mean_point() const;

    /// Moves every vertex by whole pixels, in place.
    void translate(int dx, int dy);
    /// A copy with every vertex scaled about the centre. Each edge is scaled
    /// as a Segment, so a null edge, or one the scaling makes null, throws
    /// Segment::Segment_Null.
    Polygone scaled_about(const Point& center, double factor) const;

    /// Finds the crossing points of the cut with the boundary and inserts
    /// them in the outline. Throws Coupe_Vide when an end of the cut is in or
    /// on the polygon, an edge lies on the cut's line, or fewer than two
    /// distinct crossings exist; Segment::Segment_Null for a null edge.
    CutOutline add_intersection(const Segment& cut) const;
    /// The stretches between consecutive sorted crossings whose midpoint lies
    /// in the polygon, each from the smaller crossing to the greater.
    std::vector<Segment> inner_chords(const std::vector<Point>& intersections) const;
    /// Deals the boundary stretches and the chords to the two sides of the
    /// cut: inner_chords, but where the middle is in doubt (two crossings
    /// that nearly coincide with it within rounding of an edge crossed
    /// there, or an edge passing close to it), a chord where the boundary
    /// winds once about the stretch, told by the exact sides of the crossed
    /// edges' ends; never one between crossings that are tolerantly equal
    /// either way, or that the boundary itself joins. Throws like
    /// add_intersection.
    SideEdges split_sides(const Segment& cut) const;
    /// The pieces: the positive side's first, then the negative side's;
    /// empty when the cut does not divide the polygon. Throws
    /// Segment::Segment_Null for a null edge; a ring of two points, which
    /// goes there and back along an edge, is no piece.
    std::vector<Polygone> cut(const Segment& cut) const;

private:
    VertexList vertices_;
};
