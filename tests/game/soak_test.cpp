#include "game/game.h"
#include "game/menu.h"

#include "levels/window_layout.h"
#include "support/headless.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

// A long game through the real event loop: thousands of events of menu
// browsing, pack switches, level picks, cuts in both input modes, rubber
// bands, wins, losses and retries, played by a script that models the game
// well enough to know every score it wins. The script checks, as it goes,
// that the game is where the model says, that the resident memory at the
// end has not grown beyond allocator noise since an opening tour of the
// first couple of hundred events, and that the progress file written when
// the game ends holds every win.
//
// SDL's queue holds fewer than 128 events, so the script cannot be pushed
// up front. Instead the game's event source hands it over one event at a
// time: each of the game's three loops asks for the next event only once it
// has handled the one before. Everything else is the game's real code on
// SDL's dummy video driver.

namespace {

/// Events the script plays unless QUANDREL_SOAK_EVENTS says otherwise; the
/// run under valgrind plays fewer.
constexpr std::size_t DEFAULT_EVENT_COUNT = 6000;
/// Growth of the resident memory allowed between the end of the opening tour
/// and the end of the run. The tour has shown every screen, pack and text
/// size once, so the glyph caches and the allocator's pools are warm; what
/// remains is heap fragmentation, a few hundred kilobytes at most. The
/// smallest temporary surface the game makes per menu redraw (a 50 by 461
/// button) is 90 KB and a rendered text at least a kilobyte, so one such leak
/// per event over thousands of events goes far past this bound.
constexpr long ALLOWED_GROWTH = 2L * 1024 * 1024;

/// A board row below every part: a cut along it divides nothing.
constexpr int EMPTY_ROW = 450;
/// The window columns where every cut line starts and ends, left and right
/// of the board's parts.
constexpr int CUT_LEFT = 50;
constexpr int CUT_RIGHT = 750;

bool under_valgrind()
{
#ifdef RUNNING_ON_VALGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

/// AddressSanitizer keeps freed memory in quarantine, so the resident size
/// says nothing about leaks there; LeakSanitizer looks for them instead.
bool under_address_sanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

long resident_bytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

/// One way of finishing a level: the board rows of its cut lines, each
/// running across the whole board, and the verdict they earn (-1 a loss).
struct Finish {
    std::vector<int> rows;
    std::int32_t score;
};

struct SoakLevel {
    std::string file;
    std::string text;
    int lines;
    /// A board point inside a part, off every row of the finishes.
    int inside_x;
    int inside_y;
    std::vector<Finish> finishes;
};

struct SoakPack {
    std::string name;
    std::vector<SoakLevel> levels;
};

/// A square of side 200 with its top-left corner at (x, y), to be halved by
/// one line. A line at depth d below its top leaves shares of d / 2 and
/// 100 - d / 2 percent.
SoakLevel square(const std::string& file, int x, int y)
{
    std::ostringstream text;
    text << "1 1 2 4 " << x << ' ' << y << ' ' << x + 200 << ' ' << y << ' ' << x + 200 << ' ' << y + 200 << ' ' << x
         << ' ' << y + 200;
    return {file,
            text.str(),
            1,
            x + 50,
            y + 33,
            {
                {{y + 100}, 6}, // 50 and 50
                {{y + 98}, 5}, // 49 and 51
                {{y + 96}, 4}, // 48 and 52
                {{y + 95}, 3}, // 47.5 and 52.5: 3.5, truncated
                {{y + 92}, 2}, // 46 and 54
                {{y + 90}, 1}, // 45 and 55
                {{y + 80}, -1}, // 40 and 60
                {{y + 50}, -1}, // 25 and 75
            }};
}

/// The packs in the order the game loads them: the default pack, then the
/// pack folders in byte order. The last pack needs a grid of 4 by 4.
std::vector<SoakPack> soak_packs()
{
    // 300 high, cut in three with two lines.
    const SoakLevel thirds{"2-thirds",
                           "1 2 3 4 100 50 400 50 400 350 100 350",
                           2,
                           150,
                           83,
                           {
                               {{150, 250}, 6}, // 33.3 three times
                               {{250, 150}, 6},
                               {{150, 240}, 2}, // 33.3, 30 and 36.7
                               {{150, 160}, -1}, // 33.3, 3.3 and 63.3
                           }};
    // Two squares side by side, four quarters with one line.
    const SoakLevel pair{"3-pair",
                         "2 1 4\n4 50 100 250 100 250 300 50 300\n4 350 100 550 100 550 300 350 300\n",
                         1,
                         100,
                         133,
                         {
                             {{200}, 6}, // 25 four times
                             {{196}, 5}, // 24 and 26
                             {{150}, -1}, // 12.5 and 37.5
                         }};
    std::vector<SoakPack> packs = {
        {"", {square("1-square", 100, 100), thirds, pair}},
        {"easy", {square("a", 200, 150), square("b", 0, 0)}},
        {"hard", {}},
    };
    for (int i = 0; i < 10; ++i)
        packs[2].levels.push_back(square("level" + std::to_string(10 + i), 40 * i, 20 * i));
    return packs;
}

/// The progress file the run starts from: a better score than the run will
/// reach, a worse one, a list shorter than its pack, and the line of a pack
/// that is not there, which must be written back untouched.
const char OLD_PROGRESS[] = "0|[5|-1|-1]\n4|easy[-1|2]\n4|hard[3]\n4|gone[1|2]\n";
const char GONE_LINE[] = "4|gone[1|2]\n";

std::vector<std::vector<std::int32_t>> old_results(const std::vector<SoakPack>& packs)
{
    std::vector<std::vector<std::int32_t>> results;
    for (const SoakPack& pack : packs)
        results.emplace_back(pack.levels.size(), NO_RESULT);
    results[0][0] = 5;
    results[1][1] = 2;
    results[2][0] = 3;
    return results;
}

/// The middles of the menu's cells and buttons, where the script clicks.
struct Grid {
    explicit Grid(std::size_t levels) : grid(levels) {}
    MenuGrid grid;

    static int middle_x(const ScreenRect& r) { return r.x + r.width / 2; }
    static int middle_y(const ScreenRect& r) { return r.y + r.height / 2; }
    int cells() const { return int(grid.side * grid.side); }
    int cell_x(int cell) const { return middle_x(grid.cell_rect(unsigned(cell))); }
    int cell_y(int cell) const { return middle_y(grid.cell_rect(unsigned(cell))); }
    int button_y() const { return middle_y(grid.next_button()); }
    int previous_x() const { return middle_x(grid.previous_button()); }
    int next_x() const { return middle_x(grid.next_button()); }
};

/// Where the game is expected to be, checked while it waits for an event.
struct Expected {
    std::size_t pack;
    std::uint32_t level;
    std::int32_t input_mode;
    std::int32_t lines_left;
};

struct Checkpoint {
    std::size_t at; ///< the number of script events handled by then
    bool in_play; ///< false when the game waits in a menu
    Expected expected;
};

struct Win {
    std::size_t pack;
    std::size_t level;
    std::int32_t score;
};

// The script and the model of the game that writes it. The model follows
// what each event does: which loop takes it (the board, the menu or the
// result screen), the shown pack, the current level and its cuts so far, the
// input mode, and the best score of every level.
class SoakScript {
public:
    SoakScript(std::vector<SoakPack> packs, unsigned seed) : packs_(std::move(packs)), rng_(seed)
    {
        best_ = old_results(packs_);
    }

    const std::vector<SDL_Event>& events() const { return events_; }
    const std::vector<Checkpoint>& checkpoints() const { return checkpoints_; }
    const std::vector<Win>& wins() const { return wins_; }
    std::size_t losses() const { return losses_; }
    std::size_t tour_length() const { return tour_length_; }

    /// The opening tour, then random rounds until the count is reached.
    void write(std::size_t event_count)
    {
        opening_tour();
        tour_length_ = events_.size();
        checkpoint();
        while (events_.size() < event_count) {
            if (in_menu_)
                menu_round();
            else
                play_round();
            checkpoint();
        }
    }

    /// The progress file the game must leave: every level's best, the old
    /// scores included, then the line of the missing pack.
    std::string expected_progress() const
    {
        std::string text;
        for (std::size_t p = 0; p < packs_.size(); ++p) {
            text += std::to_string(packs_[p].name.size()) + "|" + packs_[p].name + "[";
            for (std::size_t i = 0; i < best_[p].size(); ++i)
                text += (i ? "|" : "") + std::to_string(best_[p][i]);
            text += "]\n";
        }
        return text + GONE_LINE;
    }

private:
    int random(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng_); }
    bool chance(int percent) { return random(100) < percent; }

    void add(const SDL_Event& event) { events_.push_back(event); }
    void motion(int x, int y) { add(motion_event(x, y)); }
    void button(Uint8 which, int x, int y)
    {
        add(button_event(which, x, y));
        pressed_ = {x, y};
    }
    void key(SDLKey which) { add(key_event(which)); }
    void key_up() { add(key_event(SDLK_a, SDL_KEYUP)); }
    /// A release where the last press went down, as a click's is.
    void button_up() { add(button_event(SDL_BUTTON_LEFT, pressed_.first, pressed_.second, SDL_MOUSEBUTTONUP)); }

    void checkpoint()
    {
        Checkpoint point{events_.size(), !in_menu_, {pack_, level_, mode_, 0}};
        if (!in_menu_)
            point.expected.lines_left = current().lines - std::int32_t(cuts_.size());
        checkpoints_.push_back(point);
    }

    const SoakLevel& current() const { return packs_[pack_].levels[level_]; }
    Grid grid() const { return Grid(packs_[menu_pack_].levels.size()); }

    // The menu.

    /// The mouse over every cell of the grid, filled or not, over both
    /// buttons and beside the grid.
    void browse()
    {
        const Grid g = grid();
        for (int cell = 0; cell < g.cells(); ++cell)
            motion(g.cell_x(cell), g.cell_y(cell));
        motion(g.previous_x(), g.button_y());
        motion(g.next_x(), g.button_y());
        motion(10, 10);
        motion(790, 590);
        motion(400, 580);
    }

    void switch_pack(bool forward)
    {
        const Grid g = grid();
        const int x = forward ? g.next_x() : g.previous_x();
        motion(x, g.button_y());
        button(SDL_BUTTON_LEFT, x, g.button_y());
        const std::size_t count = packs_.size();
        menu_pack_ = forward ? (menu_pack_ + 1) % count : (menu_pack_ + count - 1) % count;
    }

    /// Events the menu takes without leaving: other keys and buttons, a left
    /// click away from the cells, the m key.
    void menu_noise(bool may_switch_mode)
    {
        const Grid g = grid();
        switch (random(6)) {
        case 0:
            key(SDLK_a);
            break;
        case 1:
            motion(g.cell_x(0), g.cell_y(0));
            button(SDL_BUTTON_RIGHT, g.cell_x(0), g.cell_y(0));
            button(SDL_BUTTON_MIDDLE, g.cell_x(0), g.cell_y(0));
            break;
        case 2:
            motion(790, 590);
            button(SDL_BUTTON_LEFT, 790, 590);
            break;
        case 3:
            key_up();
            button_up();
            break;
        case 4:
            if (may_switch_mode) {
                key(SDLK_m);
                mode_ = 1 - mode_;
            }
            break;
        default:
            motion(g.cell_x(random(g.cells())), g.cell_y(0));
            break;
        }
    }

    /// Goes to the pack and clicks the level, which becomes current afresh.
    void pick(std::size_t pack, std::size_t level)
    {
        const std::size_t count = packs_.size();
        const bool forward = (pack + count - menu_pack_) % count <= count / 2 || chance(20);
        while (menu_pack_ != pack)
            switch_pack(forward);
        const Grid g = grid();
        motion(g.cell_x(int(level)), g.cell_y(int(level)));
        if (chance(30))
            button(SDL_BUTTON_RIGHT, g.cell_x(int(level)), g.cell_y(int(level)));
        // The click lands anywhere: the level is the one under the last motion.
        button(SDL_BUTTON_LEFT, g.cell_x(int(level)) + random(9) - 4, g.cell_y(int(level)));
        in_menu_ = false;
        pack_ = pack;
        level_ = std::uint32_t(level);
        cuts_.clear();
    }

    void pick_any()
    {
        const std::size_t pack = std::size_t(random(int(packs_.size())));
        pick(pack, std::size_t(random(int(packs_[pack].levels.size()))));
    }

    void menu_round(bool may_switch_mode = true)
    {
        if (chance(50))
            browse();
        for (int n = random(4); n > 0; --n)
            menu_noise(may_switch_mode);
        for (int n = random(3); n > 0; --n)
            switch_pack(chance(50));
        pick_any();
    }

    // The board.

    /// A cut line along the board row, made in one of the ways of the
    /// current input mode; every way ends with the cut applied.
    void cut_along(int row)
    {
        const int y = row + BOARD_OFFSET;
        if (mode_ == 0) {
            switch (random(3)) {
            case 0:
                button(SDL_BUTTON_LEFT, CUT_LEFT, y);
                rubber_band();
                button(SDL_BUTTON_LEFT, CUT_RIGHT, y);
                break;
            case 1:
                // The right button sets the first point in either mode.
                button(SDL_BUTTON_RIGHT, CUT_LEFT, y);
                rubber_band();
                button(SDL_BUTTON_LEFT, CUT_RIGHT, y);
                break;
            default:
                // Switching the mode while aiming keeps the first point.
                button(SDL_BUTTON_LEFT, CUT_LEFT, y);
                motion(400, 300);
                key(SDLK_m);
                mode_ = 1;
                motion(420, 310);
                button(SDL_BUTTON_LEFT, CUT_RIGHT, y);
                motion(300, 200);
                button(SDL_BUTTON_MIDDLE, 300, 200);
                break;
            }
        } else {
            switch (random(3)) {
            case 0:
                button(SDL_BUTTON_RIGHT, CUT_LEFT, y);
                rubber_band();
                button(SDL_BUTTON_LEFT, CUT_RIGHT, y);
                rubber_band();
                button(SDL_BUTTON_MIDDLE, 10, 10);
                break;
            case 1:
                // The first point placed elsewhere, then moved.
                button(SDL_BUTTON_RIGHT, 5, 595);
                button(SDL_BUTTON_LEFT, CUT_RIGHT, y);
                button(SDL_BUTTON_RIGHT, CUT_LEFT, y);
                motion(500, 500);
                button(SDL_BUTTON_WHEELUP, 500, 500);
                break;
            default:
                // The second point placed elsewhere, then moved.
                button(SDL_BUTTON_RIGHT, CUT_LEFT, y);
                button(SDL_BUTTON_LEFT, 700, 10);
                motion(600, 20);
                button(SDL_BUTTON_LEFT, CUT_RIGHT, y);
                button(SDL_BUTTON_WHEELDOWN, 700, 590);
                break;
            }
        }
        cuts_.push_back(row);
        if (std::int32_t(cuts_.size()) == current().lines)
            result_screen();
    }

    void rubber_band()
    {
        for (int n = random(6); n > 0; --n)
            motion(random(800), random(600));
    }

    /// The level's lines are used up: the verdict, the wait for a key or a
    /// click, then the next level, the menu or the same level again.
    void result_screen()
    {
        std::int32_t score = 0;
        for (const Finish& finish : current().finishes) {
            if (finish.rows == cuts_)
                score = finish.score;
        }
        EXPECT_NE(score, 0) << "the script cut " << current().file << " in a way it has no verdict for";

        // Everything but a key or a button press is passed over.
        for (int n = random(3); n > 0; --n)
            motion(random(800), random(600));
        if (chance(30)) {
            key_up();
            button_up();
        }
        // Keys that mean something elsewhere do nothing here; Enter, Space
        // or a button goes on.
        if (chance(30))
            key(chance(50) ? SDLK_a : SDLK_m);
        const SDLKey keys[] = {SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER};
        if (chance(50))
            key(keys[random(3)]);
        else
            button(Uint8(1 + random(5)), random(800), random(600));

        cuts_.clear();
        if (score < 0) {
            ++losses_;
            return;
        }
        wins_.push_back({pack_, level_, score});
        best_[pack_][level_] = std::max(best_[pack_][level_], score);
        if (level_ + 1 < packs_[pack_].levels.size())
            ++level_;
        else
            in_menu_ = true;
    }

    /// Events that spend no line: a dropped or null cut, a line that divides
    /// nothing or ends inside a part, keys that do nothing, the m key.
    void no_line()
    {
        const SoakLevel& level = current();
        switch (random(7)) {
        case 0:
            if (mode_ == 0) {
                button(SDL_BUTTON_LEFT, CUT_LEFT, 300);
                rubber_band();
                button(SDL_BUTTON_MIDDLE, 400, 300);
            } else {
                button(SDL_BUTTON_RIGHT, CUT_LEFT, 300);
                button(SDL_BUTTON_LEFT, CUT_LEFT, 300);
                button(SDL_BUTTON_MIDDLE, 400, 300);
            }
            break;
        case 1:
            // Both points on one pixel.
            button(mode_ == 0 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT, 420, 420);
            button(SDL_BUTTON_LEFT, 420, 420);
            if (mode_ == 1)
                button(SDL_BUTTON_WHEELUP, 420, 420);
            break;
        case 2:
            apply_line(CUT_LEFT, EMPTY_ROW + BOARD_OFFSET, CUT_RIGHT, EMPTY_ROW + BOARD_OFFSET);
            break;
        case 3:
            apply_line(level.inside_x + BOARD_OFFSET, level.inside_y + BOARD_OFFSET, CUT_RIGHT,
                       level.inside_y + BOARD_OFFSET);
            break;
        case 4:
            key(SDLK_m);
            mode_ = 1 - mode_;
            break;
        case 5:
            // A key that does nothing on the board (Space places an end).
            key(SDLK_z);
            key_up();
            button_up();
            break;
        default:
            motion(random(800), random(600));
            break;
        }
    }

    void apply_line(int x0, int y0, int x1, int y1)
    {
        button(mode_ == 0 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT, x0, y0);
        motion(x1, y1);
        button(SDL_BUTTON_LEFT, x1, y1);
        if (mode_ == 1)
            button(SDL_BUTTON_MIDDLE, x1, y1);
    }

    void finish_with(const Finish& finish)
    {
        for (const int row : finish.rows) {
            for (int n = random(3); n > 0; --n)
                no_line();
            cut_along(row);
        }
    }

    void play_round()
    {
        for (int n = random(4); n > 0; --n)
            no_line();
        const Finish& finish = current().finishes[std::size_t(random(int(current().finishes.size())))];
        const int choice = random(10);
        if (choice < 7) {
            finish_with(finish);
        } else if (choice < 9) {
            // Part of the way, then off to the menu: the level starts afresh
            // when it is picked again.
            if (finish.rows.size() > 1)
                cut_along(finish.rows[0]);
            key(SDLK_ESCAPE);
            in_menu_ = true;
        } else if (mode_ == 0) {
            escape_while_aiming();
        }
    }

    /// Escape with a first point set drops it, and the next opens the menu:
    /// the level chosen there starts without it, so the motion and the
    /// middle button after it do nothing.
    void escape_while_aiming()
    {
        button(SDL_BUTTON_LEFT, CUT_LEFT, 120);
        motion(700, 500);
        key(SDLK_ESCAPE);
        key(SDLK_ESCAPE);
        in_menu_ = true;
        menu_round(false);
        motion(600, 400);
        button(SDL_BUTTON_MIDDLE, 600, 400);
    }

    /// Every screen, pack and kind of event once, in about a hundred events.
    void opening_tour()
    {
        browse();
        key(SDLK_m);
        key(SDLK_m);
        menu_noise(false);
        switch_pack(true);
        browse();
        switch_pack(true);
        browse();
        switch_pack(true);
        switch_pack(false);
        switch_pack(false);
        pick(0, 0);
        checkpoint();

        // Direct mode: a dropped band, a null cut, a line through nothing and
        // one from inside, then a win below the stored 5.
        button(SDL_BUTTON_LEFT, CUT_LEFT, 300);
        motion(700, 350);
        button(SDL_BUTTON_WHEELDOWN, 700, 350);
        button(SDL_BUTTON_LEFT, 420, 420);
        button(SDL_BUTTON_LEFT, 420, 420);
        apply_line(CUT_LEFT, EMPTY_ROW + BOARD_OFFSET, CUT_RIGHT, EMPTY_ROW + BOARD_OFFSET);
        apply_line(current().inside_x + BOARD_OFFSET, current().inside_y + BOARD_OFFSET, CUT_RIGHT,
                   current().inside_y + BOARD_OFFSET);
        cut_along(196);
        checkpoint();

        // Adjust mode on the next level: a loss, then the retry wins.
        key(SDLK_m);
        key(SDLK_m);
        set_mode(1);
        finish_with({{150, 160}, -1});
        checkpoint();
        finish_with({{150, 250}, 6});
        checkpoint();

        // Direct mode again on the pair, off to the menu while aiming, the
        // last level of a pack won, which opens the menu.
        set_mode(0);
        escape_while_aiming();
        checkpoint();
        while (in_menu_ || level_ + 1 < packs_[pack_].levels.size()) {
            if (in_menu_)
                pick(2, 9);
            else
                pick_level_in_play(2, 9);
        }
        checkpoint();
        cut_along(current().finishes[0].rows[0]);
        pick(1, 1);
        cut_along(current().finishes[1].rows[0]);
    }

    void set_mode(std::int32_t mode)
    {
        if (mode_ != mode)
            key(SDLK_m);
        mode_ = mode;
    }

    void pick_level_in_play(std::size_t pack, std::size_t level)
    {
        key(SDLK_ESCAPE);
        in_menu_ = true;
        pick(pack, level);
    }

    std::vector<SoakPack> packs_;
    std::mt19937 rng_;
    std::vector<SDL_Event> events_;
    std::vector<Checkpoint> checkpoints_;
    std::vector<Win> wins_;
    std::size_t losses_ = 0;
    std::size_t tour_length_ = 0;
    std::vector<std::vector<std::int32_t>> best_;

    bool in_menu_ = true;
    std::pair<int, int> pressed_{0, 0};
    std::size_t menu_pack_ = 0;
    std::size_t pack_ = 0;
    std::uint32_t level_ = NO_LEVEL;
    std::vector<int> cuts_;
    std::int32_t mode_ = 0;
};

/// Feeds the script to the game as its event source, and runs the
/// checkpoints when the game has handled every event before them.
class ScriptSource {
public:
    ScriptSource(Game& game, const SoakScript& script) : game_(game), script_(script) {}

    /// The game asks for an event only once it has handled the last one;
    /// after the script, the window closes, as often as it is asked.
    int next(SDL_Event* event)
    {
        const std::vector<SDL_Event>& events = script_.events();
        const std::vector<Checkpoint>& checkpoints = script_.checkpoints();
        while (next_checkpoint_ < checkpoints.size() && checkpoints[next_checkpoint_].at == cursor_)
            check(checkpoints[next_checkpoint_++]);
        if (cursor_ == events.size()) {
            *event = SDL_Event{};
            event->type = SDL_QUIT;
            return 1;
        }
        *event = events[cursor_++];
        return 1;
    }

    long early_resident = 0;
    long late_resident = 0;

private:
    void check(const Checkpoint& point)
    {
        if (point.at == script_.tour_length())
            early_resident = resident_bytes();
        if (point.at == script_.events().size())
            late_resident = resident_bytes();
        if (!point.in_play)
            return;
        // Each failure names the event, so that a model gone astray is found
        // where it left the game.
        SCOPED_TRACE("after script event " + std::to_string(point.at));
        const PlayState& play = game_.play_state();
        ASSERT_EQ(play.pack(), &game_.library().packs[point.expected.pack]);
        ASSERT_EQ(play.level_index(), point.expected.level);
        EXPECT_EQ(game_.input_mode(), point.expected.input_mode);
        EXPECT_EQ(game_.play_state().current_level().lines_left(), point.expected.lines_left);
        EXPECT_LT(game_.board().cut_start_x(), 0);
        EXPECT_LT(game_.board().cut_end_x(), 0);
    }

    Game& game_;
    const SoakScript& script_;
    std::size_t cursor_ = 0;
    std::size_t next_checkpoint_ = 0;
};

std::size_t event_count()
{
    if (const char* count = std::getenv("QUANDREL_SOAK_EVENTS"))
        return std::size_t(std::strtoul(count, nullptr, 10));
    return DEFAULT_EVENT_COUNT;
}

using Soak = HeadlessTest;

TEST_F(Soak, ALongGameKeepsItsMemoryAndSavesEveryWin)
{
    const std::vector<SoakPack> packs = soak_packs();
    for (const SoakPack& pack : packs) {
        for (const SoakLevel& level : pack.levels)
            write_level(pack.name.empty() ? level.file : pack.name + "/" + level.file, level.text);
    }
    write_file(".quandrel", OLD_PROGRESS);

    SoakScript script(packs, 20240611);
    script.write(event_count());
    ASSERT_FALSE(testing::Test::HasFailure());

    Game& game = start_game(0);
    ASSERT_EQ(game.library().packs.size(), packs.size());
    ScriptSource source(game, script);
    game.set_event_source([&source](SDL_Event* event) { return source.next(event); });
    game.run();
    EXPECT_TRUE(game.quit());

    std::cout << script.events().size() << " events, " << script.wins().size() << " wins, " << script.losses()
              << " losses; resident memory " << source.early_resident / 1024 << " KB after the opening tour of "
              << script.tour_length() << " events, " << source.late_resident / 1024 << " KB at the end" << std::endl;

    const std::string saved = read_file(".quandrel");
    EXPECT_EQ(saved, script.expected_progress());
    // Every win on its own, so that a lost one is named.
    std::istringstream lines(saved);
    std::vector<std::string> results;
    for (std::string line; std::getline(lines, line);)
        results.push_back(line.substr(line.find('[')));
    for (const Win& win : script.wins()) {
        SCOPED_TRACE("pack " + std::to_string(win.pack) + ", level " + std::to_string(win.level));
        ASSERT_LT(win.pack, results.size());
        std::istringstream in(results[win.pack]);
        Progress progress;
        progress.read_from(in);
        EXPECT_GE(progress.get(std::uint32_t(win.level)), win.score);
    }
    EXPECT_GT(script.wins().size(), 0u);
    EXPECT_GT(script.losses(), 0u);

    if (under_address_sanitizer() || under_valgrind()) {
        std::cout << "resident memory not compared: the checker's own bookkeeping fills it" << std::endl;
        return;
    }
    EXPECT_GT(source.early_resident, 0);
    EXPECT_LE(source.late_resident - source.early_resident, ALLOWED_GROWTH)
        << "the resident memory grew from " << source.early_resident << " to " << source.late_resident << " bytes";
}

} // namespace
