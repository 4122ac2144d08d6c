#include "solver/hint_search.h"

#include "geometry/diagnostics.h"
#include "levels/level_pack.h"
#include "solver/level_solver.h"
#include "solver/random_search.h"
#include "solver/search_stop.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_set>
#include <utility>

namespace {

/// How far from the mean share, in percentage points, each final piece may
/// be in a perfect split: the shares are rounded to tenths, and all must
/// round alike.
constexpr double PERFECT_SLACK = 0.1;
/// The same for a win: the largest and the smallest share at most ten
/// points apart.
constexpr double WIN_SLACK = 10.0;
/// Room for the float arithmetic of the shares, in points.
constexpr double SHARE_EPS = 1e-9;
/// The share of the person's search's tries that the passes for the first
/// win may take, before those for a perfect split.
constexpr std::size_t WIN_TRIES_DIVISOR = 4;

/// What a pass of the person's search looks for: the first win, the
/// simplest there is, so that a hint is sure; then a perfect split; then,
/// when there is none, a better win than the one found.
enum class Aim { FIRST_WIN, PERFECT, BETTER };

/// One pass of the person's search: the kinds of cut it may use and what it
/// looks for. Each aim is tried with ever more kinds of cut.
struct Pass {
    CutTier tier;
    Aim aim;
};

constexpr Pass PASSES[] = {
    {CutTier::AXIS, Aim::FIRST_WIN},     {CutTier::DIAGONAL, Aim::FIRST_WIN}, {CutTier::TWO_POINTS, Aim::FIRST_WIN},
    {CutTier::OTHER, Aim::FIRST_WIN},    {CutTier::AXIS, Aim::PERFECT},       {CutTier::DIAGONAL, Aim::PERFECT},
    {CutTier::TWO_POINTS, Aim::PERFECT}, {CutTier::OTHER, Aim::PERFECT},      {CutTier::AXIS, Aim::BETTER},
    {CutTier::DIAGONAL, Aim::BETTER},    {CutTier::TWO_POINTS, Aim::BETTER},  {CutTier::OTHER, Aim::BETTER},
};
constexpr std::size_t PASS_COUNT = sizeof PASSES / sizeof PASSES[0];
constexpr std::size_t FIRST_PERFECT_PASS = 4;
constexpr std::size_t FIRST_BETTER_PASS = 8;

/// A level state up to the order of its parts: their areas and mean points,
/// and the lines left. Orders of the same cuts lead to the same state.
std::uint64_t signature(const Level& level)
{
    std::vector<std::uint64_t> keys;
    for (const Polygone& part : level.parts()) {
        const Point mean = part.mean_point();
        std::uint64_t key = std::hash<long long>()(std::llround(part.area() * 100));
        for (const double c : {double(mean.x()), double(mean.y())})
            key = key * 0x100000001B3ull ^ std::hash<long long>()(std::llround(c * 100));
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    std::uint64_t h = std::uint64_t(level.lines_left());
    for (const std::uint64_t key : keys)
        h = (h ^ key) * 0x9E3779B97F4A7C15ull + (h >> 29);
    return h;
}

/// The person's search, depth first over the lines left, one step at a
/// time: a step makes a state's cuts, or tries one of them.
class HumanSearch {
public:
    HumanSearch(const Level& level, const CutArea& area, std::size_t tries)
        : root_(level), area_(area), max_tries_(tries), win_tries_(tries / WIN_TRIES_DIVISOR)
    {}

    /// Whether the search is over: all passes made, or its tries spent.
    bool over() const { return done_ || tries_ >= max_tries_; }
    std::size_t tries() const { return tries_; }
    bool won() const { return best_score_ >= 1; }
    bool perfect() const { return best_score_ >= MAX_SCORE; }
    std::int32_t best_score() const { return best_score_; }
    /// The tries made by the time the best score was found.
    std::size_t best_at() const { return best_at_; }
    const std::vector<HumanCut>& best_plan() const { return best_plan_; }
    const Level& best_result() const { return best_result_; }

    /// One step, or as much of one as the stop leaves time for: making a
    /// state's cuts goes on at the next step where it stopped.
    void step(const SearchStop& stop)
    {
        if (over())
            return;
        if (stack_.empty()) {
            start_pass();
            return;
        }
        // The passes for the first win end at it, or when their share of the
        // tries is spent.
        if (pass_ < FIRST_PERFECT_PASS && (won() || tries_ >= win_tries_)) {
            end_pass(FIRST_PERFECT_PASS);
            return;
        }
        Node& top = stack_.back();
        const Pass& pass = PASSES[pass_];
        if (!top.made) {
            if (!top.maker) {
                // For a perfect split, only the parts that must make several
                // pieces are cut, and drawn through.
                std::vector<bool> only;
                if (pass.aim == Aim::PERFECT) {
                    top.pieces = *pieces_within(top.level, PERFECT_SLACK);
                    for (const std::pair<int, int>& p : top.pieces)
                        only.push_back(p.second > 1);
                }
                top.maker.emplace(top.level, area_, pass.tier, only);
            }
            if (!top.maker->make(stop))
                return;
            top.cuts = top.maker->take();
            top.maker.reset();
            top.made = true;
            return;
        }
        if (top.next == top.cuts.size()) {
            stack_.pop_back();
            if (!path_.empty())
                path_.pop_back();
            // The states seen are kept for one first cut at a time: the
            // search below each first cut is then the same however the
            // others went.
            if (stack_.size() == 1)
                seen_.clear();
            if (stack_.empty())
                ++pass_;
            return;
        }
        const HumanCut& cut = top.cuts[top.next++];
        if (!top.pieces.empty() && !fits(cut, top))
            return;
        ++tries_;
        Level child = top.level;
        try {
            if (child.cut(cut.cut.segment()) != Level::CutOutcome::DIVIDED)
                return;
        } catch (const Polygone::Bad_Polygone&) {
            return;
        } catch (const Segment::Segment_Null&) {
            return;
        }
        if (child.finished()) {
            std::int32_t score = 0;
            try {
                score = child.compute_score();
            } catch (const Segment::Segment_Null&) {
            }
            if (score > best_score_) {
                best_score_ = score;
                best_at_ = tries_;
                best_plan_ = path_;
                best_plan_.push_back(cut);
                best_result_ = child;
            }
            if (score >= MAX_SCORE)
                end_pass(PASS_COUNT);
            return;
        }
        if (!pieces_within(child, slack()))
            return;
        try {
            if (!seen_.insert(signature(child)).second)
                return;
        } catch (const Segment::Segment_Null&) {
            return;
        }
        path_.push_back(cut);
        stack_.emplace_back(std::move(child));
    }

private:
    struct Node {
        explicit Node(Level state) : level(std::move(state)) {}

        Level level;
        std::vector<HumanCut> cuts;
        std::size_t next = 0;
        bool made = false;
        /// The cuts while they are being made.
        std::optional<HumanCutMaker> maker;
        /// For a perfect split: the least and most final pieces of each part.
        std::vector<std::pair<int, int>> pieces;
    };

    void end_pass(std::size_t next)
    {
        stack_.clear();
        path_.clear();
        pass_ = next;
    }

    /// How far from the mean share each final piece may be, in points, for
    /// what the pass looks for. A better win than a score s has its
    /// largest and smallest shares less than 2 (6 - s) points apart.
    double slack() const
    {
        switch (PASSES[pass_].aim) {
        case Aim::FIRST_WIN:
            break;
        case Aim::PERFECT:
            return PERFECT_SLACK;
        case Aim::BETTER:
            if (won())
                return 2.0 * (MAX_SCORE - 1 - best_score_) + SHARE_EPS;
            break;
        }
        return WIN_SLACK;
    }

    void start_pass()
    {
        // Where no win was found looking everywhere, no other will be.
        if (pass_ == FIRST_PERFECT_PASS && !won() && tries_ < win_tries_)
            pass_ = PASS_COUNT;
        // Only a perfect split is better than a score of 5, and there is none.
        if (pass_ == FIRST_BETTER_PASS && best_score_ >= MAX_SCORE - 1)
            pass_ = PASS_COUNT;
        // A state that can no longer be split as the pass wants skips it.
        while (pass_ < PASS_COUNT && !pieces_within(root_, slack()))
            ++pass_;
        if (pass_ >= PASS_COUNT) {
            done_ = true;
            return;
        }
        seen_.clear();
        stack_.emplace_back(root_);
    }

    /// For a perfect split, a cut may only cross parts that must still make
    /// several pieces, and the last line must cross every part that must.
    static bool fits(const HumanCut& cut, const Node& node)
    {
        std::size_t must = 0;
        for (const std::pair<int, int>& p : node.pieces)
            must += p.first > 1;
        std::size_t crossed = 0;
        for (const std::uint32_t part : cut.crossed) {
            if (node.pieces[part].second <= 1)
                return false;
            crossed += node.pieces[part].first > 1;
        }
        return node.level.lines_left() > 1 || crossed == must;
    }

    Level root_;
    CutArea area_;
    std::size_t max_tries_;
    std::size_t win_tries_;
    std::vector<Node> stack_;
    std::vector<HumanCut> path_;
    std::size_t pass_ = 0;
    std::unordered_set<std::uint64_t> seen_;
    std::size_t tries_ = 0;
    bool done_ = false;
    std::int32_t best_score_ = 0;
    std::size_t best_at_ = 0;
    std::vector<HumanCut> best_plan_;
    Level best_result_ = Level::fresh();
};

constexpr std::uint64_t NO_TRY = std::numeric_limits<std::uint64_t>::max();

// The random search's tries, numbered, shared by the threads that make them:
// each goes on with the try it left under way, or takes the lowest number
// not yet taken. The result is the lowest-numbered try that reached the
// goal, once every try before it is made, and so the same with one thread
// or two, in one slice or many.
class RandomTries {
public:
    explicit RandomTries(bool perfect) : perfect_(perfect) {}

    /// Makes tries with the search until the stop, or until none is left
    /// that could come before the goal reached. Safe from several threads,
    /// each with a search of its own.
    void run(RandomSearch& search, const SearchStop& stop)
    {
        while (!stop.due()) {
            const std::optional<std::uint64_t> number = next(search);
            if (!number)
                return;
            std::optional<Solution> solution = search.attempt(*number, stop);
            if (!solution)
                return;
            std::lock_guard<std::mutex> guard(lock_);
            under_way_.erase(*number);
            if (!solution->won())
                continue;
            // Only two wins can be asked for: the goal's first and the
            // best. Each holds a level as cut, and a level of many
            // vertices won often in a long search would fill the memory.
            if (!best_ || solution->score > best_->second.score ||
                (solution->score == best_->second.score && *number < best_->first))
                best_.emplace(*number, *solution);
            if (reached(*solution) && *number < found_) {
                found_ = *number;
                hit_ = std::move(*solution);
            }
        }
    }

    /// Whether the goal is reached with every try before it made. Only
    /// between runs.
    bool done() const { return found_ != NO_TRY && (under_way_.empty() || *under_way_.begin() > found_); }

    /// The try that reached the goal, once done; nothing before.
    const Solution* hit() const { return done() ? &*hit_ : nullptr; }

    /// The best win so far by score, then by number; only between runs.
    const Solution* best() const { return best_ ? &best_->second : nullptr; }

private:
    bool reached(const Solution& solution) const { return perfect_ ? solution.score >= MAX_SCORE : solution.won(); }

    /// The search's try under way, else a new one; nothing once no try is
    /// left that could come before the goal reached.
    std::optional<std::uint64_t> next(const RandomSearch& search)
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::uint64_t number = next_;
        if (const std::optional<std::uint64_t> unfinished = search.unfinished()) {
            number = *unfinished;
        } else {
            ++next_;
            under_way_.insert(number);
        }
        if (number > found_)
            return std::nullopt;
        return number;
    }

    bool perfect_;
    std::mutex lock_;
    std::uint64_t next_ = 0;
    /// The tries taken and not yet made.
    std::set<std::uint64_t> under_way_;
    std::uint64_t found_ = NO_TRY;
    /// The win of the try found_, and the best win with its number.
    std::optional<Solution> hit_;
    std::optional<std::pair<std::uint64_t, Solution>> best_;
};

} // namespace

class HintSearch::Work {
public:
    Work(const Level& level, const HintOptions& options)
        : level_(level), options_(options), human_(level, options.area, options.human_tries), random_(options.perfect)
    {
        const Impossibility reason = impossibility(level);
        if (reason != Impossibility::NONE) {
            result_.status = Hint::Status::IMPOSSIBLE;
            result_.impossibility = reason;
            finished_ = true;
            return;
        }
        if (level.lines_left() > MOST_LINES_SEARCHED) {
            finished_ = true;
            return;
        }
        searches_.emplace_back(level, options.area, options.seed);
        if (options.threads > 1)
            searches_.emplace_back(level, options.area, options.seed);
    }

    bool finished() const { return finished_; }
    const Hint& result() const { return result_; }

    bool run_for(std::chrono::milliseconds slice, const std::atomic<bool>* cancel)
    {
        if (finished_)
            return true;
        // The search's many odd lines are not the player's cuts.
        const QuietThread quiet;
        const auto start = std::chrono::steady_clock::now();
        // A budget or a slice too long for the clock is the longest it counts.
        const auto left = clock_span(options_.budget) - spent_;
        SearchStop stop;
        stop.deadline = deadline_after(std::min(clock_span(slice), left), start);
        stop.cancel = cancel;
        stop.halt = &halt_;
        halt_ = false;

        // A second thread makes random tries from the start, while the
        // first makes the person's search, then joins it.
        std::thread helper;
        if (searches_.size() > 1 && !human_final())
            helper = std::thread([this, &stop] {
                const QuietThread helper_quiet;
                random_.run(searches_[1], stop);
            });
        while (!stop.due() && !human_.over()) {
            human_.step(stop);
            if (human_final())
                halt_ = true;
        }
        if (!human_final())
            random_.run(searches_[0], stop);
        if (helper.joinable())
            helper.join();
        spent_ += std::chrono::steady_clock::now() - start;
        settle();
        return finished_;
    }

private:
    /// Whether the person's search has found all that is wanted: a perfect
    /// split, or any win when a perfect one is not asked for. A lesser win
    /// gives the random search its chance at a perfect one.
    bool human_final() const { return human_.perfect() || (human_.won() && !options_.perfect); }

    /// The result as the work stands, and whether it is final: the person's
    /// search's win once it is over, unless a lesser win makes way for a
    /// perfect split of the random search; else the random search's best,
    /// final once it reached its goal or the budget is spent.
    void settle()
    {
        const Solution* hit = random_.hit();
        if (human_.won() && !(human_.over() && !human_final() && hit))
            take_human();
        else if (hit)
            take_random(*hit);
        else if (random_.best())
            take_random(*random_.best());
        finished_ = (human_.over() && (human_final() || hit)) || spent_ >= clock_span(options_.budget);
        result_.human_tries_made = human_.tries();
        result_.human_over = human_.over();
    }

    void take_human()
    {
        Hint hint;
        hint.status = Hint::Status::HINT;
        hint.human = true;
        for (const HumanCut& cut : human_.best_plan()) {
            hint.plan.push_back(cut.cut);
            hint.looks.push_back(cut.look);
        }
        hint.score = human_.best_score();
        hint.result = human_.best_result();
        hint.human_tries = human_.best_at();
        result_ = std::move(hint);
    }

    void take_random(const Solution& solution)
    {
        Hint hint;
        hint.status = Hint::Status::HINT;
        hint.plan = solution.cuts;
        hint.score = solution.score;
        hint.result = solution.result;
        Level drawn = level_;
        for (const BoardCut& cut : hint.plan) {
            hint.looks.push_back(look_of(cut, drawn));
            drawn.cut(cut.segment());
        }
        result_ = std::move(hint);
    }

    Level level_;
    HintOptions options_;
    HumanSearch human_;
    RandomTries random_;
    /// One random search for each thread.
    std::vector<RandomSearch> searches_;
    /// Raised when the person's search has found all that is wanted.
    std::atomic<bool> halt_{false};
    std::chrono::steady_clock::duration spent_{0};
    bool finished_ = false;
    Hint result_;
};

HintSearch::HintSearch(const Level& level, const HintOptions& options) : work_(std::make_unique<Work>(level, options))
{}

HintSearch::~HintSearch() = default;

bool HintSearch::run_for(std::chrono::milliseconds slice, const std::atomic<bool>* cancel)
{
    return work_->run_for(slice, cancel);
}

bool HintSearch::finished() const
{
    return work_->finished();
}

const Hint& HintSearch::result() const
{
    return work_->result();
}

Hint find_hint(const Level& level, const HintOptions& options, std::chrono::steady_clock::time_point deadline,
               const std::atomic<bool>* cancel)
{
    HintSearch search(level, options);
    while (!search.finished()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || (cancel && cancel->load()))
            break;
        auto slice = options.budget;
        if (deadline != std::chrono::steady_clock::time_point::max())
            slice = std::min(slice, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        search.run_for(slice, cancel);
    }
    return search.result();
}
