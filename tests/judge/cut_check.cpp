#include "judge/cut_check.h"

#include "geometry/diagnostics.h"
#include "judge/cut_judge.h"
#include "judge/literal_cut.h"

#include <cmath>
#include <sstream>

namespace {

template <typename Cut>
CutOutcome outcome_of(Cut cut)
{
    CutOutcome outcome;
    std::ostringstream quiet;
    const ScopedDiagnostics written(quiet);
    try {
        outcome.pieces = cut();
    } catch (const Polygone::Bad_Polygone&) {
        outcome.kind = CutOutcome::Kind::BAD_POLYGONE;
    } catch (const Segment::Segment_Null&) {
        outcome.kind = CutOutcome::Kind::SEGMENT_NULL;
    }
    return outcome;
}

std::string hex(float v)
{
    std::ostringstream out;
    out << std::hexfloat << v << 'f';
    return out.str();
}

std::string hex(const Point& p)
{
    return "{" + hex(p.x()) + ", " + hex(p.y()) + "}";
}

} // namespace

CutOutcome game_cut(const std::vector<Point>& polygon, const Segment& cut)
{
    return outcome_of([&] { return Polygone(polygon).cut(cut); });
}

CutOutcome literal_outcome(const std::vector<Point>& polygon, const Segment& cut)
{
    return outcome_of([&] { return literal_cut(polygon, cut); });
}

bool judged_piece_by_piece(const std::vector<Point>& polygon, const CutJudge& judge)
{
    // A simple polygon whose boundary comes within the tolerance of itself
    // on the line is, to the floats, one that touches itself there.
    if (!judge.simple() || judge.meets_itself_on_line())
        return false;
    // Two vertices tolerantly equal, which only points near the origin can
    // be, are one point to every lookup of the cut: the list comes back to
    // a point it had, as one that crosses itself there.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        for (std::size_t j = i + 1; j < polygon.size(); ++j) {
            if (polygon[i].equals(polygon[j]) || polygon[j].equals(polygon[i]))
                return false;
        }
    }
    return true;
}

std::string cut_fault(const std::vector<Point>& polygon, const Segment& cut, const CutOutcome& game)
{
    const CutJudge judge(polygon, cut);
    const bool judged = judged_piece_by_piece(polygon, judge);
    // An end within the tolerance of the boundary may be on it, where the
    // rules refuse the cut, or just beside it: no answer is wrong there.
    if (judge.end_at_boundary())
        return {};
    // Whether the literal rules fail too: they throw, give fewer pieces
    // than the fewest a sound answer would have, or pieces that are not
    // sound, or for a list that crosses itself not its own. Where such a
    // list touches itself on the line, no piece can be made there. An edge
    // on the line makes the cut empty by the rules themselves, which see
    // it only where the float slopes and intercepts of the two agree.
    const auto literal_fails = [&](std::size_t fewest) {
        if (judge.meets_itself_on_line() || judge.edge_on_line())
            return true;
        const CutOutcome literal = literal_outcome(polygon, cut);
        if (literal.kind != CutOutcome::Kind::PIECES || literal.pieces.size() < fewest)
            return true;
        if (judged)
            return !judge.judge(literal.pieces).sound();
        // A list that crosses itself: its own pieces, each side's covering
        // the area its winding counts there.
        const CutVerdict verdict = judge.judge(literal.pieces);
        const double slack = judge.area_slack();
        return !judge.plausible(literal.pieces) || std::fabs(verdict.positive_pieces - verdict.positive_area) > slack ||
               std::fabs(verdict.negative_pieces - verdict.negative_area) > slack;
    };
    if (game.kind != CutOutcome::Kind::PIECES) {
        if (literal_fails(1))
            return {};
        return game.kind == CutOutcome::Kind::BAD_POLYGONE ? "Bad_Polygone where the literal rules give pieces"
                                                           : "Segment_Null where the literal rules give pieces";
    }
    if (!judged)
        return game.pieces.empty() && !literal_fails(2) ? NO_PIECES_WHERE_THE_RULES_GIVE_SOME : std::string();
    const CutVerdict verdict = judge.judge(game.pieces);
    if (verdict.sound())
        return {};
    // No pieces leave the polygon whole: where the rules cannot divide it
    // either, that is the answer they come to.
    if (game.pieces.empty() && literal_fails(2))
        return {};
    std::string faults = "unsound pieces:";
    for (const std::string& f : verdict.faults)
        faults += "\n  " + f;
    return faults;
}

std::string hex_case(const std::vector<Point>& polygon, const Segment& cut)
{
    std::string text = "{";
    for (std::size_t i = 0; i < polygon.size(); ++i)
        text += (i == 0 ? "" : ", ") + hex(polygon[i]);
    return text + "}, " + hex(cut.start()) + ", " + hex(cut.end());
}
