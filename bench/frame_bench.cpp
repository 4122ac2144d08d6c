// Frames of the game on SDL's dummy video driver, the real Game built on a
// temporary folder that holds ./levels and ./font.ttf and is the home
// folder: one rubber-band frame, one board redraw of a 50-part level, one
// menu redraw with 25 thumbnails and one result-screen animation of 20
// frames; beside them the floor, one full-screen fill and one full-screen
// blit, each with its flip. The start-up is timed as a whole process, by
// start_up_bench.
//
// The menu and the result screen wait for an event once they have drawn:
// an event pushed beforehand ends the wait at once.

#include "bench_support.h"
#include "generated_library.h"

#include "files/data_folders.h"
#include "game/game.h"
#include "levels/window_layout.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

/// The 50-part level: squares in ten columns and five rows.
std::string grid_level_text()
{
    std::ostringstream text;
    text << "50 1 50\n";
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 10; ++column) {
            const int x = 20 + 58 * column, y = 20 + 76 * row;
            text << "4\n"
                 << x << ' ' << y << "   " << x + 40 << ' ' << y << "   " << x + 40 << ' ' << y + 40 << "   " << x
                 << ' ' << y + 40 << '\n';
        }
    }
    return text.str();
}

/// The Game on a generated library, in its folder, for the life of the
/// object; its loading messages are dropped.
class Session {
public:
    explicit Session(const bench::GeneratedLibrary& library, std::int32_t input_mode = 0)
        : before_(std::filesystem::current_path()), home_(library.root())
    {
        std::filesystem::current_path(library.root());
        const bench::QuietOutput quiet;
        game_ = std::make_unique<Game>(input_mode, "");
    }
    ~Session()
    {
        game_.reset();
        Display::shutdown();
        std::filesystem::current_path(before_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Game& game() { return *game_; }
    static Display& display() { return *Display::instance(find_font("")); }

private:
    std::filesystem::path before_;
    bench::HomeAt home_;
    std::unique_ptr<Game> game_;
};

/// The folder of the frames: a default pack holding the 50-part level and
/// one pack of 25 generated levels, two in three with a recorded win.
bench::GeneratedLibrary& frames_library()
{
    static bench::GeneratedLibrary library(1, 25);
    static const bool written = [] {
        std::ofstream(library.levels_folder() + "/grid") << grid_level_text();
        std::filesystem::create_symlink(QUANDREL_BENCH_FONT, library.root() + "/font.ttf");
        return true;
    }();
    (void)written;
    return library;
}

Colour colour_at(int x, int y)
{
    SDL_Surface* surface = Session::display().screen();
    Uint32 value = 0;
    std::memcpy(&value, static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return Colour{r, g, b};
}

bool is(const Colour& a, const Colour& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void push(Uint8 type)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_KEYDOWN)
        event.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&event);
}

SDL_Event mouse(Uint8 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = Uint16(x);
        event.motion.y = Uint16(y);
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = Uint16(x);
        event.button.y = Uint16(y);
    }
    return event;
}

/// Plays the 50-part level of the default pack.
void play_grid(Game& game)
{
    game.play_state().select_level(&game.library().packs[0], 0);
}

bool view_at(benchmark::State& state, int scale);

void fill_and_flip(benchmark::State& state)
{
    Session session(frames_library());
    Display& display = Session::display();
    for (auto _ : state) {
        display.fill(WHITE);
        display.flip();
    }
}

void blit_and_flip(benchmark::State& state)
{
    Session session(frames_library());
    Display& display = Session::display();
    display.fill(WHITE);
    display.save_screen();
    for (auto _ : state) {
        // The whole frame copied back and presented.
        display.drawn_over();
        display.restore_screen();
        display.flip();
    }
}

// The unit of the board, menu and result targets; at scales 2 and 3, what
// a whole frame's pixels cost there.
void fill_blit_and_flip(benchmark::State& state, int scale)
{
    Session session(frames_library());
    Display& display = Session::display();
    if (!view_at(state, scale))
        return;
    display.fill(WHITE);
    display.save_screen();
    for (auto _ : state) {
        display.fill(WHITE);
        display.restore_screen();
        display.flip();
    }
}

/// Shows the window at the scale, or says why not.
bool view_at(benchmark::State& state, int scale)
{
    if (Session::display().set_view(scale, false))
        return true;
    state.SkipWithError("the scaled window could not be opened");
    return false;
}

/// The window pixel in the middle of a frame pixel.
Colour frame_colour_at(int x, int y)
{
    const double factor = Session::display().factor();
    return colour_at(int((x + 0.5) * factor), int((y + 0.5) * factor));
}

// As the event loop does it: the motion event handled, then the flip.
void rubber_band(benchmark::State& state, int scale)
{
    Session session(frames_library());
    Game& game = session.game();
    if (!view_at(state, scale))
        return;
    play_grid(game);
    game.board().redraw();
    game.handle(mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
    if (game.board().cut_start_x() != 50) {
        state.SkipWithError("the first point was not taken");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Lines of many lengths and slopes across the board.
        game.handle(mouse(SDL_MOUSEMOTION, 750 - step % 17 * 20, 550 - step % 23 * 15));
        Session::display().flip();
        ++step;
    }
}

void board_redraw(benchmark::State& state, int scale)
{
    Session session(frames_library());
    Game& game = session.game();
    if (!view_at(state, scale))
        return;
    play_grid(game);
    game.board().redraw();
    // The top edge of the first square.
    if (game.play_state().current_level().parts().size() != 50 || !is(frame_colour_at(130, 120), BLACK)) {
        state.SkipWithError("the 50-part level is not on the board");
        return;
    }
    for (auto _ : state) {
        game.board().redraw();
        Session::display().flip();
    }
}

// The menu returns after its first frame: a pushed window close ends its
// wait, which also leaves quit set; nothing of the drawing depends on it.
void menu_redraw(benchmark::State& state, int scale)
{
    Session session(frames_library());
    Game& game = session.game();
    if (!view_at(state, scale))
        return;
    game.library().menu_pack = 1;
    push(SDL_QUIT);
    game.show_menu();
    // The first cell's grey rectangle below its thumbnail and right of its
    // stars, and the pack shown.
    if (game.library().packs[1].levels.size() != 25 || !is(frame_colour_at(192, 150), Colour{150, 150, 150})) {
        state.SkipWithError("the menu does not show 25 levels");
        return;
    }
    for (auto _ : state) {
        push(SDL_QUIT);
        game.show_menu();
    }
}

// The 50 parts, measured, animated as a lost level: the key pressed after
// the animation puts the level back as it started, so each animation gets
// the measured level afresh, outside the timing.
void result_screen(benchmark::State& state, int scale)
{
    Session session(frames_library());
    Game& game = session.game();
    if (!view_at(state, scale))
        return;
    play_grid(game);
    Level measured = game.play_state().current_level();
    measured.compute_score();
    if (measured.part_percents().size() != 50) {
        state.SkipWithError("the 50-part level was not measured");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        game.play_state().current_level() = measured;
        push(SDL_KEYDOWN);
        state.ResumeTiming();
        game.show_result(-1);
    }
    state.counters["per_frame_us"] =
        benchmark::Counter(double(state.iterations()) * 20, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(fill_and_flip)->Name("frame/floor/fill_flip");
BENCHMARK(blit_and_flip)->Name("frame/floor/blit_flip");
BENCHMARK_CAPTURE(fill_blit_and_flip, x1, 1)->Name("frame/floor/fill_blit_flip");
BENCHMARK_CAPTURE(fill_blit_and_flip, x2, 2)->Name("frame/floor/fill_blit_flip/2");
BENCHMARK_CAPTURE(fill_blit_and_flip, x3, 3)->Name("frame/floor/fill_blit_flip/3");
BENCHMARK_CAPTURE(rubber_band, x1, 1)->Name("frame/rubber_band/1");
BENCHMARK_CAPTURE(rubber_band, x2, 2)->Name("frame/rubber_band/2");
BENCHMARK_CAPTURE(rubber_band, x3, 3)->Name("frame/rubber_band/3");
BENCHMARK_CAPTURE(board_redraw, x1, 1)->Name("frame/board_redraw/50_parts/1");
BENCHMARK_CAPTURE(board_redraw, x2, 2)->Name("frame/board_redraw/50_parts/2");
BENCHMARK_CAPTURE(board_redraw, x3, 3)->Name("frame/board_redraw/50_parts/3");
BENCHMARK_CAPTURE(menu_redraw, x1, 1)->Name("frame/menu_redraw/25_thumbnails/1");
BENCHMARK_CAPTURE(menu_redraw, x2, 2)->Name("frame/menu_redraw/25_thumbnails/2");
BENCHMARK_CAPTURE(menu_redraw, x3, 3)->Name("frame/menu_redraw/25_thumbnails/3");
BENCHMARK_CAPTURE(result_screen, x1, 1)->Name("frame/result_screen/20_frames/1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(result_screen, x2, 2)->Name("frame/result_screen/20_frames/2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(result_screen, x3, 3)->Name("frame/result_screen/20_frames/3")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return bench::run_all(argc, argv, [](const bench::KeepingReporter& figures) {
        const double fill = figures.get("frame/floor/fill_flip");
        const double blit = figures.get("frame/floor/blit_flip");
        const double floor = figures.get("frame/floor/fill_blit_flip");
        const auto line = [](const std::string& what, double time, double unit, double target) {
            std::cout << "  " << what << ": " << bench::micros(time) << " us = " << bench::ratio(time / unit)
                      << " x (target " << target << ")" << (time <= target * unit ? "" : "  MISSED") << "\n";
        };
        std::cout << "Floors: fill+flip " << bench::micros(fill) << " us, blit+flip " << bench::micros(blit)
                  << " us; fill+blit+flip " << bench::micros(floor) << " us\n";
        const auto at = [&figures](const std::string& name, int scale) {
            return figures.get(name + "/" + std::to_string(scale));
        };
        line("rubber band / blit+flip", at("frame/rubber_band", 1), blit, 1.5);
        line("board redraw / fill+blit+flip", at("frame/board_redraw/50_parts", 1), floor, 3);
        line("menu redraw / fill+blit+flip", at("frame/menu_redraw/25_thumbnails", 1), floor, 8);
        line("result frame / fill+blit+flip", at("frame/result_screen/20_frames", 1) / 20, floor, 8);
        // At scales 2 and 3 a frame has 4 and 9 times the pixels: a whole
        // frame may take that much longer, a rubber band's move, which
        // changes a few lines of pixels, twice as long.
        std::cout << "Scaled, as a ratio of scale 1:\n";
        for (const int scale : {2, 3}) {
            const double pixels = double(scale * scale);
            std::cout << "  floor fill+blit+flip at " << scale << ": "
                      << bench::micros(figures.get("frame/floor/fill_blit_flip/" + std::to_string(scale))) << " us = "
                      << bench::ratio(figures.get("frame/floor/fill_blit_flip/" + std::to_string(scale)) / floor)
                      << " x\n";
            for (const char* frame :
                 {"frame/board_redraw/50_parts", "frame/menu_redraw/25_thumbnails", "frame/result_screen/20_frames"})
                line(std::string(frame) + " at " + std::to_string(scale), at(frame, scale), at(frame, 1), pixels);
            line("frame/rubber_band at " + std::to_string(scale), at("frame/rubber_band", scale),
                 at("frame/rubber_band", 1), 2.0);
        }
        const double band = at("frame/rubber_band", 3);
        std::cout << "  rubber band at 3: " << bench::micros(band) << " us (target within a frame, 16667 us)"
                  << (band <= 16667 ? "" : "  MISSED") << "\n";
    });
}
