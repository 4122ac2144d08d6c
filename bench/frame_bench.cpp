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
        display.restore_screen();
        display.flip();
    }
}

// The unit of the board, menu and result targets.
void fill_blit_and_flip(benchmark::State& state)
{
    Session session(frames_library());
    Display& display = Session::display();
    display.fill(WHITE);
    display.save_screen();
    for (auto _ : state) {
        display.fill(WHITE);
        display.restore_screen();
        display.flip();
    }
}

// The flip of a frame shown at a whole scale: the frame widened onto the
// window, then the window's flip.
void scaled_flip(benchmark::State& state, int scale)
{
    Session session(frames_library());
    Display& display = Session::display();
    if (!display.set_view(scale, false)) {
        state.SkipWithError("the scaled window could not be opened");
        return;
    }
    display.fill(WHITE);
    for (auto _ : state)
        display.flip();
}

// Its floor: one blit of a whole window's worth of pixels onto the window,
// then the flip.
void window_blit_floor(benchmark::State& state, int scale)
{
    Session session(frames_library());
    Display& display = Session::display();
    if (!display.set_view(scale, false)) {
        state.SkipWithError("the scaled window could not be opened");
        return;
    }
    SDL_Surface* window = display.window_surface();
    SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, window->w, window->h, 32, window->format->Rmask,
                                             window->format->Gmask, window->format->Bmask, 0);
    SDL_FillRect(copy, nullptr, SDL_MapRGB(copy->format, 255, 255, 255));
    for (auto _ : state) {
        SDL_BlitSurface(copy, nullptr, window, nullptr);
        SDL_Flip(window);
    }
    SDL_FreeSurface(copy);
}

// As the event loop does it: the motion event handled, then the flip.
void rubber_band(benchmark::State& state)
{
    Session session(frames_library());
    Game& game = session.game();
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

void board_redraw(benchmark::State& state)
{
    Session session(frames_library());
    Game& game = session.game();
    play_grid(game);
    game.board().redraw();
    // The top edge of the first square.
    if (game.play_state().current_level().parts().size() != 50 || !is(colour_at(130, 120), BLACK)) {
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
void menu_redraw(benchmark::State& state)
{
    Session session(frames_library());
    Game& game = session.game();
    game.library().menu_pack = 1;
    push(SDL_QUIT);
    game.show_menu();
    // The first cell's grey rectangle below its thumbnail and right of its
    // stars, and the pack shown.
    if (game.library().packs[1].levels.size() != 25 || !is(colour_at(192, 150), Colour{150, 150, 150})) {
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
void result_screen(benchmark::State& state)
{
    Session session(frames_library());
    Game& game = session.game();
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
BENCHMARK(fill_blit_and_flip)->Name("frame/floor/fill_blit_flip");
BENCHMARK_CAPTURE(scaled_flip, x2, 2)->Name("frame/scaled_flip/2");
BENCHMARK_CAPTURE(window_blit_floor, x2, 2)->Name("frame/floor/window_blit_flip/2");
BENCHMARK_CAPTURE(scaled_flip, x3, 3)->Name("frame/scaled_flip/3");
BENCHMARK_CAPTURE(window_blit_floor, x3, 3)->Name("frame/floor/window_blit_flip/3");
BENCHMARK(rubber_band)->Name("frame/rubber_band");
BENCHMARK(board_redraw)->Name("frame/board_redraw/50_parts");
BENCHMARK(menu_redraw)->Name("frame/menu_redraw/25_thumbnails");
BENCHMARK(result_screen)->Name("frame/result_screen/20_frames")->Unit(benchmark::kMillisecond);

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
        line("rubber band / blit+flip", figures.get("frame/rubber_band"), blit, 1.5);
        line("board redraw / fill+blit+flip", figures.get("frame/board_redraw/50_parts"), floor, 3);
        line("menu redraw / fill+blit+flip", figures.get("frame/menu_redraw/25_thumbnails"), floor, 8);
        line("result frame / fill+blit+flip", figures.get("frame/result_screen/20_frames") / 20, floor, 8);
        for (const char* scale : {"2", "3"})
            line(std::string("scaled flip at ") + scale + " / window blit+flip at " + scale,
                 figures.get(std::string("frame/scaled_flip/") + scale),
                 figures.get(std::string("frame/floor/window_blit_flip/") + scale), 2);
    });
}
