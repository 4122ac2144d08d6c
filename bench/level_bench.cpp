// Level::cut and compute_score on a level of 50 squares in a grid of ten
// columns and five rows, cut by one line across the middle of a row; and
// Level::cut of a level whose one part is each shape of cut_shapes.h,
// beside Polygone::cut of the same polygon by the same line.

#include "bench_support.h"
#include "cut_shapes.h"

#include "levels/level.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int COLUMNS = 10;
constexpr int ROWS = 5;
/// Each square's side, and the distance from one square to the next.
constexpr float SIDE = 40;
constexpr float COLUMN_STEP = 58;
constexpr float ROW_STEP = 76;
constexpr float MARGIN = 20;
/// The line runs across the middle of this row.
constexpr int CUT_ROW = 2;

Level grid_level()
{
    std::vector<Polygone> squares;
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const float x = MARGIN + COLUMN_STEP * float(column);
            const float y = MARGIN + ROW_STEP * float(row);
            squares.push_back(Polygone({{x, y}, {x + SIDE, y}, {x + SIDE, y + SIDE}, {x, y + SIDE}}));
        }
    }
    // One line, and one part more per square of the row it crosses.
    return Level(COLUMNS * ROWS + COLUMNS, 1, squares);
}

Segment row_cut()
{
    const float y = MARGIN + ROW_STEP * float(CUT_ROW) + SIDE / 2;
    return Segment(Point(-50, y), Point(650, y));
}

void copy_level(benchmark::State& state)
{
    const Level level = grid_level();
    for (auto _ : state) {
        Level copy = level;
        benchmark::DoNotOptimize(copy.parts().data());
    }
}

// The level is copied afresh for every cut, so the copy is in the time; the
// case above gives it alone.
void cut_level(benchmark::State& state)
{
    const Level level = grid_level();
    const Segment cut = row_cut();
    Level once = level;
    once.cut(cut);
    if (once.parts().size() != std::size_t(COLUMNS * ROWS + COLUMNS) || once.lines_left() != 0) {
        state.SkipWithError("the line did not divide its row's squares");
        return;
    }
    for (auto _ : state) {
        Level copy = level;
        copy.cut(cut);
        benchmark::DoNotOptimize(copy.parts().data());
    }
}

void score_level(benchmark::State& state)
{
    Level level = grid_level();
    level.cut(row_cut());
    // 40 whole squares of 2 % each and 20 halves of 1 %: 6 - 0.5, truncated.
    const std::int32_t score = level.compute_score();
    if (level.part_percents().size() != level.parts().size() || score != 5) {
        state.SkipWithError(("unexpected score " + std::to_string(score)).c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(level.compute_score());
}

// The one-part levels: the level is copied afresh for every cut, and the
// copy is timed on its own, as above.
Level one_part(const bench::CutShape& shape)
{
    return Level(std::uint32_t(shape.pieces), 1, {Polygone(shape.vertices)});
}

void copy_one_part(benchmark::State& state, const bench::CutShape& shape)
{
    const Level level = one_part(shape);
    for (auto _ : state) {
        Level copy = level;
        benchmark::DoNotOptimize(copy.parts().data());
    }
}

void cut_one_part(benchmark::State& state, const bench::CutShape& shape)
{
    const Level level = one_part(shape);
    const Segment cut(shape.start, shape.end);
    // Cut once before the timing, as Polygone::cut's case is by its first
    // iteration: the part then knows its vertices apart, a fact the copies
    // carry, and both times leave out that first cut's check.
    Level once = level;
    if (level.parts().front().cut(cut).size() != shape.pieces || once.cut(cut) != Level::CutOutcome::DIVIDED ||
        once.parts().size() != shape.pieces) {
        state.SkipWithError("the line did not divide the part into its pieces");
        return;
    }
    for (auto _ : state) {
        Level copy = level;
        copy.cut(cut);
        benchmark::DoNotOptimize(copy.parts().data());
    }
}

void cut_polygon(benchmark::State& state, const bench::CutShape& shape)
{
    const Polygone polygon(shape.vertices);
    const Segment cut(shape.start, shape.end);
    for (auto _ : state) {
        std::vector<Polygone> pieces = polygon.cut(cut);
        benchmark::DoNotOptimize(pieces.data());
    }
}

std::string case_name(const bench::CutShape& shape, const std::string& what)
{
    return "level/one_part/" + bench::shape_label(shape) + "/" + what;
}

/// Level::cut of one part, at most this many times Polygone::cut.
constexpr double MOST_OVER_POLYGON_CUT = 1.5;

void summarise(const bench::KeepingReporter& figures, const std::vector<bench::CutShape>& all)
{
    const double copy = figures.get("level/copy/50_parts");
    const double cut = figures.get("level/cut/50_parts");
    std::cout << "Level::cut of 50 parts without the copy: " << bench::micros(cut - copy) << " us\n\n";
    std::cout << "Level::cut of one part, without the copy, over Polygone::cut of the same polygon (target: at most "
              << MOST_OVER_POLYGON_CUT << "); times in microseconds\n\n";
    std::cout << "| shape | placement | n | copy | Level::cut with the copy | Level::cut | Polygone::cut | ratio |\n";
    std::cout << "|---|---|---|---|---|---|---|---|\n";
    int missed = 0;
    for (const bench::CutShape& shape : all) {
        const double level_copy = figures.get(case_name(shape, "copy"));
        const double level_cut = figures.get(case_name(shape, "level_cut"));
        const double polygon_cut = figures.get(case_name(shape, "polygon_cut"));
        const bool known = level_copy > 0 && level_cut > 0 && polygon_cut > 0;
        const double ratio = known ? (level_cut - level_copy) / polygon_cut : -1;
        missed += !(known && ratio <= MOST_OVER_POLYGON_CUT);
        std::cout << "| " << shape.name << " | " << bench::placement_name(shape.placement) << " | "
                  << shape.vertices.size() << " | " << bench::micros(level_copy) << " | " << bench::micros(level_cut)
                  << " | " << bench::micros(known ? level_cut - level_copy : -1) << " | " << bench::micros(polygon_cut)
                  << " | " << (known ? bench::ratio(ratio) : "-") << " |\n";
    }
    std::cout << "\nTargets missed: " << missed << "\n";
}

} // namespace

BENCHMARK(copy_level)->Name("level/copy/50_parts");
BENCHMARK(cut_level)->Name("level/cut/50_parts");
BENCHMARK(score_level)->Name("level/compute_score/60_parts");

int main(int argc, char** argv)
{
    const std::vector<bench::CutShape> all = bench::cut_shapes();
    for (const bench::CutShape& shape : all) {
        benchmark::RegisterBenchmark(case_name(shape, "copy").c_str(), copy_one_part, shape);
        benchmark::RegisterBenchmark(case_name(shape, "level_cut").c_str(), cut_one_part, shape);
        benchmark::RegisterBenchmark(case_name(shape, "polygon_cut").c_str(), cut_polygon, shape);
    }
    return bench::run_all(argc, argv, [&](const bench::KeepingReporter& figures) { summarise(figures, all); });
}
