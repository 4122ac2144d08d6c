#pragma once

// The keys a player presses to bring the board's cursor from one window
// pixel to another: Tab and Shift+Tab to the notable points in reading
// order, then the arrows, ten pixels a press or one with Shift, whichever
// takes the fewest presses. Each press is a key going down and up.

#include "game/board_screen.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

struct KeyPress {
    SDLKey key;
    SDLMod mod;
};

namespace key_planning {

/// The presses of one axis, from a place on it of that length: whole
/// steps of ten, then single pixels.
inline void arrows(int from, int distance, int length, SDLKey less, SDLKey more, std::vector<KeyPress>& presses)
{
    // Either the tens just short of the distance or just past it, unless
    // that would run into the window's edge, which stops the cursor.
    const int tens_short = distance / CURSOR_STEP;
    const int tens_past = tens_short + (distance >= 0 ? 1 : -1);
    const int past = from + tens_past * CURSOR_STEP;
    const auto cost = [&](int tens) { return std::abs(tens) + std::abs(distance - tens * CURSOR_STEP); };
    const bool past_fits = past >= 0 && past < length;
    const int tens = !past_fits || cost(tens_short) <= cost(tens_past) ? tens_short : tens_past;
    for (int i = 0; i < std::abs(tens); ++i)
        presses.push_back({tens > 0 ? more : less, KMOD_NONE});
    const int ones = distance - tens * CURSOR_STEP;
    for (int i = 0; i < std::abs(ones); ++i)
        presses.push_back({ones > 0 ? more : less, KMOD_LSHIFT});
}

inline std::vector<KeyPress> arrows_between(const ScreenPoint& from, const ScreenPoint& to)
{
    std::vector<KeyPress> presses;
    arrows(from.x, to.x - from.x, WINDOW_WIDTH, SDLK_LEFT, SDLK_RIGHT, presses);
    arrows(from.y, to.y - from.y, WINDOW_HEIGHT, SDLK_UP, SDLK_DOWN, presses);
    return presses;
}

inline bool before(const ScreenPoint& a, const ScreenPoint& b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

inline std::vector<KeyPress> tabs_then_arrows(const std::vector<ScreenPoint>& points, const ScreenPoint& from,
                                              const ScreenPoint& to);

} // namespace key_planning

/// The fewest presses from the cursor at from to the pixel to: first the
/// jumps to the window's edges that bring it nearer (Home, End, Page Up,
/// Page Down), then Tab over the board's notable points (tab_points of the
/// level), then the arrows.
inline std::vector<KeyPress> presses_to(const std::vector<ScreenPoint>& points, const ScreenPoint& from,
                                        const ScreenPoint& to)
{
    using namespace key_planning;
    std::vector<KeyPress> best = tabs_then_arrows(points, from, to);
    const std::pair<SDLKey, int> across[] = {{SDLK_UNKNOWN, -1}, {SDLK_HOME, 0}, {SDLK_END, WINDOW_WIDTH - 1}};
    const std::pair<SDLKey, int> down[] = {{SDLK_UNKNOWN, -1}, {SDLK_PAGEUP, 0}, {SDLK_PAGEDOWN, WINDOW_HEIGHT - 1}};
    for (const auto& [x_key, x] : across) {
        for (const auto& [y_key, y] : down) {
            std::vector<KeyPress> jumps;
            ScreenPoint at = from;
            if (x_key != SDLK_UNKNOWN) {
                jumps.push_back({x_key, KMOD_NONE});
                at.x = x;
            }
            if (y_key != SDLK_UNKNOWN) {
                jumps.push_back({y_key, KMOD_NONE});
                at.y = y;
            }
            if (jumps.empty())
                continue;
            const std::vector<KeyPress> rest = tabs_then_arrows(points, at, to);
            if (jumps.size() + rest.size() < best.size()) {
                jumps.insert(jumps.end(), rest.begin(), rest.end());
                best = jumps;
            }
        }
    }
    return best;
}

namespace key_planning {

/// Tab over the notable points, then the arrows.
inline std::vector<KeyPress> tabs_then_arrows(const std::vector<ScreenPoint>& points, const ScreenPoint& from,
                                              const ScreenPoint& to)
{
    using namespace key_planning;
    std::vector<KeyPress> best = arrows_between(from, to);
    if (points.empty())
        return best;
    // The point Tab goes to first from the cursor, and Shift+Tab: the
    // first after it in reading order, and the last before it.
    const std::size_t n = points.size();
    std::size_t next = 0;
    while (next < n && !before(from, points[next]))
        ++next;
    std::size_t previous = next;
    while (previous > 0 && !before(points[previous - 1], from))
        --previous;
    for (const bool forward : {true, false}) {
        // Forward from the first after the cursor, or backward from the
        // last before it, round the list.
        const std::size_t first = forward ? next % n : (previous + n - 1) % n;
        for (std::size_t k = 0; k < n && k < best.size(); ++k) {
            const ScreenPoint& p = points[forward ? (first + k) % n : (first + n - k) % n];
            std::vector<KeyPress> through(k + 1, KeyPress{SDLK_TAB, forward ? KMOD_NONE : KMOD_LSHIFT});
            const std::vector<KeyPress> rest = arrows_between(p, to);
            if (through.size() + rest.size() < best.size()) {
                through.insert(through.end(), rest.begin(), rest.end());
                best = through;
            }
        }
    }
    return best;
}

} // namespace key_planning
