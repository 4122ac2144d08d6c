/*
 * Turns written descriptions of cuts, such as a line through two vertices or along an edge, into
 * exact lines and then into cuts with whole-number ends. read_reasoned_file only sorts a stream
 * into blocks of numbered statements; build_reasoned_cuts feeds one block, in order, to a Builder.
 * The Builder is a recursive-descent parser that works out points and lines as it reads the words,
 * and keeps named points and finished cuts, so a statement can refer only to earlier ones. Its
 * errors are thrown as Reasoned_Error and come back as text with the line number. Rounding waits
 * for across_area, so it never feeds back into the geometry.
 */
#include "reasoned_solution.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

/// Two coordinates this close are one: the levels' numbers are whole or
/// half units, and what is built from them stays within a few float steps.
constexpr double SAME_COORDINATE = 1e-6;

/// A statement that builds nothing: its message says why.
struct Reasoned_Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

ExactPoint operator+(ExactPoint a, ExactPoint b)
{
    return {a.x + b.x, a.y + b.y};
}
ExactPoint operator-(ExactPoint a, ExactPoint b)
{
    return {a.x - b.x, a.y - b.y};
}
ExactPoint operator*(double k, ExactPoint a)
{
    return {k * a.x, k * a.y};
}
// Zero when the two directions are parallel or one of them has no length, which is what crossing()
// tests for.
double cross(ExactPoint a, ExactPoint b)
{
    return a.x * b.y - a.y * b.x;
}
// Each coordinate is compared on its own, with a fixed tolerance in board units rather than one
// relative to the size of the numbers.
bool same(ExactPoint a, ExactPoint b)
{
    return std::fabs(a.x - b.x) <= SAME_COORDINATE && std::fabs(a.y - b.y) <= SAME_COORDINATE;
}

/// The words of a statement, commas apart from the words they follow.
std::vector<std::string> words_of(const std::string& text)
{
    // Only commas are split off: "polygons 1, 2 and 3" gives "polygons", "1", ",", "2", "and",
    // "3". An equals sign needs spaces around it, since "a=" stays one word and statement() then
    // finds no "=".
    std::string spaced;
    for (const char c : text) {
        if (c == ',')
            spaced += " , ";
        else
            spaced += c;
    }
    std::istringstream in(spaced);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

/// The statements of one block, read a word at a time on the level as it
/// starts, with the lines drawn so far.
class Builder {
public:
    // Keeps a reference, so the level must outlive the Builder.
    explicit Builder(const Level& level) : level_(level) {}

    // Reads one whole statement and adds either a named point or a line. A throw can leave a point
    // already added, so a Builder is not meant to go on after an error; build_reasoned_cuts stops
    // at the first.
    void statement(const std::string& text)
    {
        words_ = words_of(text);
        at_ = 0;
        const std::string first = take();
        if (first == "point") {
            const std::string name = take();
            if (name.empty() || is_keyword(name))
                throw Reasoned_Error("a point needs a name that is not a word of the format: '" + name + "'");
            expect("=");
            const ExactPoint p = point();
            if (!names_.emplace(name, p).second)
                throw Reasoned_Error("point " + name + " is named twice");
        } else if (first == "cut") {
            // The line is worked out before it is added, so "cut N" inside a cut can name only the
            // cuts before it; in the first cut any N is refused.
            lines_.push_back(cut());
        } else {
            throw Reasoned_Error("a statement starts with 'point' or 'cut', not '" + first + "'");
        }
        // The parsing methods stop as soon as they have what they need, so words left over show up
        // only here.
        if (at_ != words_.size())
            throw Reasoned_Error("'" + words_[at_] + "' after the end of the statement");
    }

    const std::vector<ExactLine>& lines() const { return lines_; }

private:
    static bool is_keyword(const std::string& word)
    {
        // point() tests its own words before it looks up names, so a point called "middle" could
        // never be reached. A word added to the format belongs in this list too.
        static const char* const keywords[] = {
            "point", "cut",     "through",  "and",      "vertically", "horizontally", "parallel", "perpendicular",
            "to",    "along",   "vertex",   "of",       "polygon",    "polygons",     "edge",     "middle",
            "third", "two",     "thirds",   "quarter",  "three",      "quarters",     "centre",   "the",
            "board", "board's", "crossing", "vertical", "horizontal", "line",         "=",        ",",
        };
        return std::find(std::begin(keywords), std::end(keywords), word) != std::end(keywords);
    }

    // Gives an empty string at the end of the statement without moving on; callers rely on that to
    // report "the end" instead of running past the words.
    std::string take()
    {
        if (at_ == words_.size())
            return "";
        return words_[at_++];
    }

    std::string peek(std::size_t ahead = 0) const { return at_ + ahead < words_.size() ? words_[at_ + ahead] : ""; }

    void expect(const std::string& word)
    {
        const std::string got = take();
        if (got != word)
            throw Reasoned_Error("'" + word + "' expected, not '" + (got.empty() ? "the end" : got) + "'");
    }

    // Counts from 1 as the statements do, so callers take one off again before indexing.
    std::size_t number(const std::string& what, std::size_t most) { return index_of(take(), what, most) + 1; }

    /// The word as a number from 1 to most, less one.
    static std::size_t index_of(const std::string& word, const std::string& what, std::size_t most)
    {
        // At most eight digits are accepted, which keeps n below 100,000,000. A character that is
        // no digit leaves a meaningless n, so the digits test has to come before the range test.
        std::size_t n = 0;
        bool digits = !word.empty() && word.size() < 9;
        for (const char c : word) {
            digits = digits && c >= '0' && c <= '9';
            n = n * 10 + std::size_t(c - '0');
        }
        if (!digits)
            throw Reasoned_Error(what + " number expected, not '" + (word.empty() ? "the end" : word) + "'");
        if (n < 1 || n > most)
            throw Reasoned_Error(what + " " + word + " does not exist: there are " + std::to_string(most));
        return n - 1;
    }

    const std::vector<Point>& polygon()
    {
        expect("polygon");
        return level_.parts()[number("polygon", level_.parts().size()) - 1].vertices();
    }

    static ExactPoint at(const Point& p) { return {double(p.x()), double(p.y())}; }

    /// "N of polygon P": the polygon's vertices and the index N names.
    std::pair<const std::vector<Point>*, std::size_t> numbered(const std::string& what)
    {
        // The number comes before the polygon it belongs to, so the word is held back until the
        // polygon is read and its vertex count can bound it. Edges share that bound, a closed
        // polygon having as many edges as vertices.
        const std::string word = take();
        expect("of");
        const std::vector<Point>& v = polygon();
        return {&v, index_of(word, what, v.size())};
    }

    /// "edge E of polygon P": the edge's two ends.
    std::pair<ExactPoint, ExactPoint> edge()
    {
        expect("edge");
        const auto [v, k] = numbered("edge");
        // The remainder closes the polygon: in one of four vertices, edge 4 runs from vertex 4
        // back to vertex 1.
        return {at((*v)[k]), at((*v)[(k + 1) % v->size()])};
    }

    // The fraction is measured from the edge's first vertex, so the order of the vertices decides
    // which third or quarter is meant: a third of an edge from (2,0) to (8,0) is (4,0).
    ExactPoint along_edge(double fraction)
    {
        expect("of");
        const auto [a, b] = edge();
        return a + fraction * (b - a);
    }

    // Reads exactly one point and leaves the words after it to the caller. Points nest, and the
    // innermost takes the first "and": in "through middle of a and b and c" the middle is of a and
    // b, and the cut goes on to c.
    ExactPoint point()
    {
        const std::string word = take();
        if (word == "vertex") {
            const auto [v, k] = numbered("vertex");
            return at((*v)[k]);
        }
        if (word == "middle") {
            // Both forms begin with "middle of", so two words are looked at before any is taken;
            // along_edge() then reads the "of" itself.
            if (peek() == "of" && peek(1) == "edge")
                return along_edge(0.5);
            expect("of");
            const ExactPoint a = point();
            expect("and");
            const ExactPoint b = point();
            return 0.5 * (a + b);
        }
        if (word == "third")
            return along_edge(1.0 / 3);
        if (word == "quarter")
            return along_edge(0.25);
        if (word == "two") {
            expect("thirds");
            return along_edge(2.0 / 3);
        }
        if (word == "three") {
            expect("quarters");
            return along_edge(0.75);
        }
        if (word == "centre")
            return centre();
        if (word == "crossing") {
            expect("of");
            const ExactLine a = line();
            expect("and");
            const ExactLine b = line();
            return crossing(a, b);
        }
        const auto named = names_.find(word);
        if (named != names_.end())
            return named->second;
        throw Reasoned_Error("a point expected, not '" + (word.empty() ? "the end" : word) + "'");
    }

    /// The mean of the polygons' vertices, checked to be their centre of
    /// symmetry: each vertex has its image through it among them.
    ExactPoint centre()
    {
        expect("of");
        if (peek() == "the") {
            take();
            expect("board");
            return {BOARD_WIDTH / 2.0, BOARD_HEIGHT / 2.0};
        }
        std::vector<std::size_t> chosen;
        if (peek() == "polygon") {
            take();
            chosen.push_back(number("polygon", level_.parts().size()) - 1);
        } else {
            expect("polygons");
            chosen.push_back(number("polygon", level_.parts().size()) - 1);
            // An "and" closes the list, so a further "and" is left for the caller: "through centre
            // of polygons 1 and 2 and a" is a cut through that centre and point a.
            while (peek() == "," || peek() == "and") {
                const bool last = take() == "and";
                chosen.push_back(number("polygon", level_.parts().size()) - 1);
                if (last)
                    break;
            }
        }
        std::vector<ExactPoint> all;
        for (const std::size_t i : chosen) {
            for (const Point& p : level_.parts()[i].vertices())
                all.push_back(at(p));
        }
        ExactPoint sum{0, 0};
        for (const ExactPoint& p : all)
            sum = sum + p;
        const ExactPoint mean = (1.0 / double(all.size())) * sum;
        for (const ExactPoint& p : all) {
            // A triangle (0,0), (6,0), (0,6) has its mean at (2,2); the image of (0,0) would be
            // (4,4), which is no vertex, so the centre is refused.
            const ExactPoint image = 2.0 * mean - p;
            const bool found = std::any_of(all.begin(), all.end(), [&](const ExactPoint& q) { return same(q, image); });
            if (!found) {
                std::ostringstream message;
                message << "not symmetric about the mean of its vertices: (" << p.x << ", " << p.y
                        << ") has no image at (" << image.x << ", " << image.y << ")";
                throw Reasoned_Error(message.str());
            }
        }
        return mean;
    }

    ExactLine line()
    {
        // Only peeked at, because edge() expects to read the word "edge" itself.
        const std::string word = peek();
        if (word == "cut") {
            take();
            return lines_[number("cut", lines_.size()) - 1];
        }
        if (word == "edge") {
            const auto [a, b] = edge();
            return {a, b};
        }
        if (word == "the") {
            take();
            expect("board's");
            const std::string which = take();
            expect("centre");
            expect("line");
            const ExactPoint middle{BOARD_WIDTH / 2.0, BOARD_HEIGHT / 2.0};
            if (which == "vertical")
                return {middle, middle + ExactPoint{0, 1}};
            if (which == "horizontal")
                return {middle, middle + ExactPoint{1, 0}};
            throw Reasoned_Error("the board's centre lines are 'vertical' or 'horizontal', not '" + which + "'");
        }
        throw Reasoned_Error("a line expected, not '" + (word.empty() ? "the end" : word) + "'");
    }

    // Treats both lines as endless, so the crossing may lie outside the stretches between their
    // points.
    static ExactPoint crossing(const ExactLine& a, const ExactLine& b)
    {
        const ExactPoint da = a.to - a.from, db = b.to - b.from;
        const double d = cross(da, db);
        // The bound grows with the lengths of both directions, so how far apart a line's two
        // points lie does not change the verdict. A line of no length gives 0 <= 0 and is refused
        // too, which keeps the division below from dividing by zero.
        if (std::fabs(d) <= SAME_COORDINATE * (std::fabs(da.x) + std::fabs(da.y)) * (std::fabs(db.x) + std::fabs(db.y)))
            throw Reasoned_Error("the lines are parallel: they do not cross");
        // For a from (0,0) to (4,0) and b from (2,-1) to (2,3), d is 16 and the numerator 8, so t
        // is 0.5 and the crossing (2,0).
        const double t = cross(b.from - a.from, db) / d;
        return a.from + t * da;
    }

    ExactLine cut()
    {
        const std::string how = take();
        if (how == "along")
            return line();
        if (how != "through")
            throw Reasoned_Error("a cut runs 'through' a point or 'along' a line, not '" + how + "'");
        const ExactPoint p = point();
        const std::string then = take();
        // Only the direction of d counts: p + d is just a second point to fix the line, whatever
        // its distance from p.
        ExactPoint d{0, 0};
        if (then == "and") {
            const ExactPoint q = point();
            if (same(p, q))
                throw Reasoned_Error("a cut through one point twice is no line");
            return {p, q};
        }
        if (then == "vertically") {
            d = {0, 1};
        } else if (then == "horizontally") {
            d = {1, 0};
        } else if (then == "parallel" || then == "perpendicular") {
            expect("to");
            const ExactLine other = line();
            d = other.to - other.from;
            if (then == "perpendicular")
                d = {-d.y, d.x};
        } else {
            throw Reasoned_Error("a cut through a point goes on with 'and', 'vertically', 'horizontally', "
                                 "'parallel to' or 'perpendicular to', not '" +
                                 (then.empty() ? std::string("the end") : then) + "'");
        }
        return {p, p + d};
    }

    const Level& level_;
    std::vector<std::string> words_;
    std::size_t at_ = 0;
    std::map<std::string, ExactPoint> names_;
    std::vector<ExactLine> lines_;
};

} // namespace

// Also true of a line whose two points coincide.
bool ExactLine::axis_aligned() const
{
    return std::fabs(from.x - to.x) <= SAME_COORDINATE || std::fabs(from.y - to.y) <= SAME_COORDINATE;
}

ReasonedFile read_reasoned_file(std::istream& in)
{
    ReasonedFile file;
    std::string text;
    std::size_t number = 0;
    while (std::getline(in, text)) {
        // Blank and comment lines are counted as well, so that the numbers in errors match the
        // file.
        ++number;
        // The carriage return is trimmed so that files with Windows line ends read the same. A '#'
        // starts a comment only as the first character of the trimmed line; later on it is part of
        // the statement.
        const std::size_t start = text.find_first_not_of(" \t\r");
        if (start == std::string::npos || text[start] == '#')
            continue;
        const std::size_t end = text.find_last_not_of(" \t\r");
        const std::string body = text.substr(start, end - start + 1);
        if (body.compare(0, 6, "level ") == 0) {
            ReasonedBlock block;
            // The body has no blanks at its end, so something other than a space follows "level "
            // and the search finds it. The path may itself contain spaces.
            block.path = body.substr(body.find_first_not_of(' ', 6));
            block.line = number;
            file.blocks.push_back(block);
        } else if (file.blocks.empty()) {
            // Noted without stopping, so that the rest of the file is still read.
            file.errors.push_back("line " + std::to_string(number) + ": a statement before any 'level' line");
        } else {
            file.blocks.back().statements.push_back({number, body});
        }
    }
    return file;
}

// The error must be looked at before the result is used: after a bad statement there are no lines
// or cuts, but after a cut that finds no ends the lines are all there, with the cuts that came
// before it.
ReasonedCuts build_reasoned_cuts(const Level& level, const std::vector<ReasonedStatement>& statements)
{
    ReasonedCuts built;
    Builder builder(level);
    for (const ReasonedStatement& statement : statements) {
        try {
            builder.statement(statement.text);
        } catch (const Reasoned_Error& error) {
            built.error = "line " + std::to_string(statement.line) + " (" + statement.text + "): " + error.what();
            return built;
        }
    }
    built.lines = builder.lines();
    for (const ExactLine& line : built.lines) {
        const BoardCut cut = across_area(line, WINDOW_CUT_AREA);
        // across_area answers with equal ends when it has no cut to give.
        if (cut.x0 == cut.x1 && cut.y0 == cut.y1) {
            built.error = "a cut misses the window";
            return built;
        }
        built.cuts.push_back(cut);
    }
    return built;
}

namespace {

/// The range of t along the line inside the box, false when it misses it.
bool clip(const ExactLine& line, const double low[2], const double high[2], double& t0, double& t1)
{
    const ExactPoint d = line.to - line.from;
    const double from[2] = {line.from.x, line.from.y};
    const double step[2] = {d.x, d.y};
    t0 = -1e300;
    t1 = 1e300;
    for (int axis = 0; axis < 2; ++axis) {
        // A line that runs along the other axis never crosses these two sides, and dividing by its
        // step would fail; it is either between them throughout or outside.
        if (step[axis] == 0) {
            if (from[axis] < low[axis] || from[axis] > high[axis])
                return false;
            continue;
        }
        double a = (low[axis] - from[axis]) / step[axis];
        double b = (high[axis] - from[axis]) / step[axis];
        // A line running towards lower coordinates meets the high side first.
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 <= t1;
}

} // namespace

// The ends keep the line's direction, the first lying on the side of lower t. All zeros means that
// no cut was found, either because the line misses the area or because one side has no usable
// whole point.
BoardCut across_area(const ExactLine& line, const CutArea& area)
{
    const double window_low[2] = {double(area.left), double(area.top)};
    const double window_high[2] = {double(area.right), double(area.bottom)};
    const double board_low[2] = {0, 0};
    const double board_high[2] = {double(BOARD_WIDTH), double(BOARD_HEIGHT)};
    double w0 = 0, w1 = 0, b0 = 0, b1 = 0;
    if (!clip(line, window_low, window_high, w0, w1))
        return {0, 0, 0, 0};
    // A line that misses the board has nothing to cut: its stretch in the
    // window is all margin, and its middle stands for the board's.
    if (!clip(line, board_low, board_high, b0, b1))
        b0 = b1 = (w0 + w1) / 2;
    const ExactPoint d = line.to - line.from;
    // Whole units come at every step of the steeper coordinate: on each
    // side, the one nearest the line between the window's edge and the
    // board's, which no part reaches.
    const bool by_x = std::fabs(d.x) >= std::fabs(d.y);
    // The major coordinate is the one that changes more, so its step is not zero for a line of any
    // length, and the minor one moves by at most one unit for each unit of it.
    const double major_from = by_x ? line.from.x : line.from.y, major_step = by_x ? d.x : d.y;
    const double minor_from = by_x ? line.from.y : line.from.x, minor_step = by_x ? d.y : d.x;
    // From the window's edge inwards, so that of equals the end farthest out is kept.
    const auto nearest = [&](double t_window, double t_board, std::pair<int, int>& best) {
        const double ua = major_from + t_window * major_step, ub = major_from + t_board * major_step;
        const double step = ua <= ub ? 1 : -1;
        double best_off = 1e300;
        // Starts at the first whole unit inside the window, so the rounding goes up or down with
        // the direction of travel. For the line through (0,1) and (3,2) in an area that begins at
        // x = -5, u runs from -5 to 0, and u = -3 gives y = 0 exactly, so (-3,0) wins.
        for (double u = step > 0 ? std::ceil(ua) : std::floor(ua); step * (ub - u) >= 0; u += step) {
            const double t = (u - major_from) / major_step;
            const double minor = minor_from + t * minor_step;
            const double rounded = std::round(minor);
            const int x = int(by_x ? u : rounded), y = int(by_x ? rounded : u);
            // The board's own points are not ends: no part reaches past its edge.
            const bool on_board = x >= 0 && x <= BOARD_WIDTH && y >= 0 && y <= BOARD_HEIGHT;
            // Rounding the minor coordinate can move the point by up to half a unit, onto the
            // board or out of the area, so the rounded point is tested and not the exact one.
            if (!on_board && area.contains(x, y) && std::fabs(minor - rounded) < best_off) {
                best_off = std::fabs(minor - rounded);
                best = {x, y};
            }
        }
        return best_off < 1e300;
    };
    std::pair<int, int> start{0, 0}, end{0, 0};
    // The second call goes from the far window edge back to the board, so both ends are sought
    // from the outside inwards.
    if (!nearest(w0, b0, start) || !nearest(w1, b1, end))
        return {0, 0, 0, 0};
    return {start.first, start.second, end.first, end.second};
}
