// Level::cut and compute_score on a level of 50 squares in a grid of ten
// columns and five rows, cut by one line across the middle of a row.

#include "bench_support.h"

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

} // namespace

BENCHMARK(copy_level)->Name("level/copy/50_parts");
BENCHMARK(cut_level)->Name("level/cut/50_parts");
BENCHMARK(score_level)->Name("level/compute_score/60_parts");

int main(int argc, char** argv)
{
    return bench::run_all(argc, argv, [](const bench::KeepingReporter& figures) {
        const double copy = figures.get("level/copy/50_parts");
        const double cut = figures.get("level/cut/50_parts");
        std::cout << "Level::cut of 50 parts without the copy: " << bench::micros(cut - copy) << " us\n";
    });
}
