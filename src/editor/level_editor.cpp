/*
 * Turns presses, drags and commands into edits of one draft, and keeps a list of what is wrong
 * with it. An edit calls step() before it touches the draft, which stores the old state for undo,
 * and changed() after it, which raises the version and runs the checks again. Undo and redo skip
 * step(), since recording would wipe the redo steps. The selection is a pair of indices into the
 * draft, so operations that remove or replace polygons reset it.
 */
#include "editor/level_editor.h"

#include "geometry/segment.h"
#include "levels/board.h"
#include "levels/level_check.h"
#include "solver/impossibility.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

double distance_squared(double ax, double ay, double bx, double by)
{
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

Point clamp_to_board(float x, float y)
{
    return {std::clamp(x, 0.0f, float(BOARD_WIDTH)), std::clamp(y, 0.0f, float(BOARD_HEIGHT))};
}

/// The point of segment ab nearest p, and its squared distance.
std::pair<Point, double> nearest_on_edge(const Point& p, const Point& a, const Point& b)
{
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    const double length = dx * dx + dy * dy;
    // The projection of p on the edge's line, as a fraction of the edge: for a = (0, 0), b = (10,
    // 0) and p = (4, 3), t is 40 / 100 = 0.4, the point (4, 0) and the squared distance 9. An edge
    // of no length takes t = 0, which avoids dividing by zero and gives a itself.
    double t = length > 0 ? ((double(p.x()) - a.x()) * dx + (double(p.y()) - a.y()) * dy) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double x = a.x() + t * dx, y = a.y() + t * dy;
    return {Point(float(x), float(y)), distance_squared(p.x(), p.y(), x, y)};
}

} // namespace

LevelEditor::LevelEditor(LevelDraft draft) : draft_(std::move(draft))
{
    check();
}

void LevelEditor::cycle_grid()
{
    const auto* at = std::find(std::begin(GRID_STEPS), std::end(GRID_STEPS), grid_);
    // The last step wraps to the first, and a grid that is not in the list also goes to the first.
    grid_ = (at == std::end(GRID_STEPS) || at + 1 == std::end(GRID_STEPS)) ? GRID_STEPS[0] : at[1];
}

std::optional<VertexRef> LevelEditor::vertex_at(const Point& p) const
{
    std::optional<VertexRef> found;
    double best = double(SNAP_REACH) * SNAP_REACH;
    for (std::size_t i = 0; i < draft_.polygons.size(); ++i) {
        const std::vector<Point>& v = draft_.polygons[i].vertices;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const double d = distance_squared(p.x(), p.y(), v[k].x(), v[k].y());
            // Equality counts, so a vertex exactly SNAP_REACH away is hit, and of two equally near
            // the later one wins.
            if (d <= best) {
                best = d;
                found = VertexRef{i, k};
            }
        }
    }
    return found;
}

// Tries vertices, then edges, then the grid, and the first kind within reach wins, even if an edge
// is nearer than the vertex. A vertex is returned as it stands, so that the snapped point has
// exactly its coordinates; the other results are clamped to the board.
Point LevelEditor::snap(const Point& p, std::optional<VertexRef> moved) const
{
    const double reach = double(SNAP_REACH) * SNAP_REACH;
    std::optional<Point> vertex;
    double best = reach;
    for (std::size_t i = 0; i < draft_.polygons.size(); ++i) {
        const std::vector<Point>& v = draft_.polygons[i].vertices;
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (moved && *moved == VertexRef{i, k})
                continue;
            const double d = distance_squared(p.x(), p.y(), v[k].x(), v[k].y());
            if (d <= best) {
                best = d;
                vertex = v[k];
            }
        }
    }
    if (vertex)
        return *vertex;
    std::optional<Point> edge;
    best = reach;
    for (std::size_t i = 0; i < draft_.polygons.size(); ++i) {
        const DraftPolygon& polygon = draft_.polygons[i];
        const std::size_t n = polygon.vertices.size();
        // A closed polygon has an edge from its last vertex back to the first, an open one does
        // not: 4 vertices make 4 edges or 3. The test for n > 0 keeps the unsigned n - 1 from
        // wrapping on an empty polygon.
        const std::size_t edges = polygon.closed ? n : (n > 0 ? n - 1 : 0);
        for (std::size_t k = 0; k < edges; ++k) {
            const std::size_t next = (k + 1) % n;
            // A vertex does not snap onto the edges it moves with.
            if (moved && moved->polygon == i && (moved->vertex == k || moved->vertex == next))
                continue;
            const auto [point, d] = nearest_on_edge(p, polygon.vertices[k], polygon.vertices[next]);
            if (d <= best) {
                best = d;
                edge = point;
            }
        }
    }
    if (edge)
        return clamp_to_board(edge->x(), edge->y());
    // Without a grid, points still round to whole units. With a step of 10, x = 47 gives
    // round(4.7) * 10 = 50.
    const float step = grid_ > 0 ? float(grid_) : 1.0f;
    return clamp_to_board(std::round(p.x() / step) * step, std::round(p.y() / step) * step);
}

std::optional<std::size_t> LevelEditor::open_polygon() const
{
    for (std::size_t i = 0; i < draft_.polygons.size(); ++i) {
        if (!draft_.polygons[i].closed)
            return i;
    }
    return std::nullopt;
}

// The order of the cases decides what a press means: an existing vertex is closed on or picked up,
// else an open polygon grows, else a closed edge is split, else a new polygon starts.
void LevelEditor::press(const Point& p)
{
    const std::optional<std::size_t> open = open_polygon();
    if (const std::optional<VertexRef> hit = vertex_at(p)) {
        if (open && hit->polygon == *open && hit->vertex == 0 && draft_.polygons[*open].vertices.size() >= 3) {
            close_polygon();
            return;
        }
        selected_ = hit;
        dragging_ = true;
        // Nothing is recorded yet: drag() does so at the first real move, so that a click that
        // only selects leaves no undo step.
        drag_stepped_ = false;
        return;
    }
    if (open) {
        step();
        draft_.polygons[*open].vertices.push_back(snap(p));
        selected_ = VertexRef{*open, draft_.polygons[*open].vertices.size() - 1};
        changed();
        return;
    }
    // Into the edge of a closed polygon under the press, then moved with the
    // same drag: one step.
    const double reach = double(SNAP_REACH) * SNAP_REACH;
    double best = reach;
    std::optional<VertexRef> edge;
    // Every polygon is closed here, as an open one has returned above, so each vertex k starts an
    // edge and the last one wraps to vertex 0.
    for (std::size_t i = 0; i < draft_.polygons.size(); ++i) {
        const std::vector<Point>& v = draft_.polygons[i].vertices;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const double d = nearest_on_edge(p, v[k], v[(k + 1) % v.size()]).second;
            if (d <= best) {
                best = d;
                edge = VertexRef{i, k};
            }
        }
    }
    step();
    if (edge) {
        std::vector<Point>& v = draft_.polygons[edge->polygon].vertices;
        // No vertex is within reach, or vertex_at() would have found it, so the snap falls on the
        // edge just chosen.
        const Point at = snap(p);
        // Inserting after the edge's first vertex keeps the outline's order; for the closing edge
        // this is the end of the list.
        v.insert(v.begin() + std::ptrdiff_t(edge->vertex + 1), at);
        selected_ = VertexRef{edge->polygon, edge->vertex + 1};
        dragging_ = true;
        drag_stepped_ = true;
    } else {
        draft_.polygons.push_back({{snap(p)}, false});
        selected_ = VertexRef{draft_.polygons.size() - 1, 0};
    }
    changed();
}

void LevelEditor::drag(const Point& p)
{
    if (!dragging_ || !selected_)
        return;
    // The dragged vertex is left out of the snapping, or a move shorter than SNAP_REACH would pull
    // it back to where it is.
    const Point to = snap(p, selected_);
    Point& vertex = draft_.polygons[selected_->polygon].vertices[selected_->vertex];
    if (to.x() == vertex.x() && to.y() == vertex.y())
        return;
    // Only the first move of a drag records, so one undo takes back the whole drag.
    if (!drag_stepped_) {
        step();
        drag_stepped_ = true;
    }
    draft_.polygons[selected_->polygon].vertices[selected_->vertex] = to;
    changed();
}

void LevelEditor::release()
{
    dragging_ = false;
    drag_stepped_ = false;
}

bool LevelEditor::close_polygon()
{
    const std::optional<std::size_t> open = open_polygon();
    if (!open || draft_.polygons[*open].vertices.size() < 3)
        return false;
    step();
    draft_.polygons[*open].closed = true;
    selected_.reset();
    changed();
    return true;
}

bool LevelEditor::delete_vertex()
{
    if (!selected_)
        return false;
    step();
    DraftPolygon& polygon = draft_.polygons[selected_->polygon];
    polygon.vertices.erase(polygon.vertices.begin() + std::ptrdiff_t(selected_->vertex));
    // A polygon left with too few vertices opens again, to be drawn on,
    // unless another is open already: then the checks say what is wrong.
    if (polygon.vertices.size() < 3 && polygon.closed && !open_polygon())
        polygon.closed = false;
    // Comes last, because erasing the polygon leaves the reference to it invalid.
    if (polygon.vertices.empty())
        draft_.polygons.erase(draft_.polygons.begin() + std::ptrdiff_t(selected_->polygon));
    selected_.reset();
    changed();
    return true;
}

bool LevelEditor::delete_polygon()
{
    // The selected vertex's polygon goes first; the open polygon is the target only when nothing
    // is selected.
    std::optional<std::size_t> target = selected_ ? std::optional<std::size_t>(selected_->polygon) : open_polygon();
    if (!target)
        return false;
    step();
    draft_.polygons.erase(draft_.polygons.begin() + std::ptrdiff_t(*target));
    selected_.reset();
    changed();
    return true;
}

bool LevelEditor::nudge(float dx, float dy)
{
    if (!selected_)
        return false;
    Point& vertex = draft_.polygons[selected_->polygon].vertices[selected_->vertex];
    // Moves by the exact amount, without snapping. Pushing against the board's border changes
    // nothing and so records no step.
    const Point to = clamp_to_board(vertex.x() + dx, vertex.y() + dy);
    if (to.x() == vertex.x() && to.y() == vertex.y())
        return false;
    step();
    draft_.polygons[selected_->polygon].vertices[selected_->vertex] = to;
    changed();
    return true;
}

bool LevelEditor::change_lines(int by)
{
    const std::int32_t lines = std::clamp<std::int32_t>(draft_.lines + by, 1, MOST_DRAFT_LINES);
    if (lines == draft_.lines)
        return false;
    step();
    draft_.lines = lines;
    changed();
    return true;
}

bool LevelEditor::change_parts(int by)
{
    // Widened to a signed type first: 1 part and by = -1 give 0, clamped to 1, where unsigned
    // arithmetic could wrap to a huge count.
    const std::int64_t parts = std::clamp<std::int64_t>(std::int64_t(draft_.parts) + by, 1, MOST_DRAFT_PARTS);
    if (std::uint32_t(parts) == draft_.parts)
        return false;
    step();
    draft_.parts = std::uint32_t(parts);
    changed();
    return true;
}

bool LevelEditor::clear()
{
    if (draft_ == LevelDraft())
        return false;
    replace(LevelDraft());
    return true;
}

void LevelEditor::replace(const LevelDraft& draft)
{
    step();
    draft_ = draft;
    selected_.reset();
    changed();
}

bool LevelEditor::undo()
{
    // Ends any drag first, since the draft that comes back may not have the vertex being dragged.
    release();
    if (!history_.undo(draft_))
        return false;
    selected_.reset();
    changed();
    return true;
}

bool LevelEditor::redo()
{
    release();
    if (!history_.redo(draft_))
        return false;
    selected_.reset();
    changed();
    return true;
}

void LevelEditor::step()
{
    history_.record(draft_);
}

void LevelEditor::changed()
{
    ++version_;
    check();
}

// Rebuilds the list from nothing, in stages: the open polygon, then the level text's refusal or
// warnings, then whether the level is impossible. A refusal ends the checks. The text numbers
// closed polygons only, so its indices go through draft_index() before they are stored.
void LevelEditor::check()
{
    problems_.clear();
    if (const std::optional<std::size_t> open = open_polygon())
        problems_.push_back({tr("a polygon is still open: c or its first vertex closes it"), {*open}});
    const LevelCheck found = check_level_text("", draft_.level_text());
    if (found.status == LevelCheck::Status::REFUSED) {
        DraftProblem refused{found.refusal, {}};
        if (found.refused_polygon >= 0)
            refused.polygons.push_back(draft_.draft_index(std::size_t(found.refused_polygon)));
        problems_.push_back(std::move(refused));
        return;
    }
    std::vector<std::size_t> flagged;
    for (const std::uint32_t polygon : found.flagged_polygons)
        flagged.push_back(draft_.draft_index(polygon));
    for (const std::string& warning : found.warnings) {
        // The polygon being drawn is the one to come.
        if (warning == tr(NO_POLYGONS_WARNING) && !problems_.empty())
            continue;
        // Polygons are numbered as the level file has them, as the tool
        // numbers them; the marks show which they are.
        problems_.push_back({warning, flagged});
    }
    // The impossibility test runs only on a level with no problem noted so far.
    if (!problems_.empty())
        return;
    try {
        const Impossibility why = impossibility(found.level);
        if (why != Impossibility::NONE)
            problems_.push_back({describe(why), {}});
    } catch (const Segment::Segment_Null&) {
        problems_.push_back({tr("a polygon has two vertices at the same point"), {}});
    }
}
