// The game in a web page: the desktop's Game, driven so that the page has
// control back between events, with its files kept in the browser's storage.
//
// The game's loops wait for one event at a time. Here the wait polls SDL's
// queue and, while it is empty, sleeps through emscripten_sleep (asyncify),
// which returns to the browser until the sleep is over; a hint's search runs
// in slices between the looks. There are no threads in this build.
//
// The home folder, where the progress file and the settings live, is the
// browser's IndexedDB storage, read before main starts (page.js). A tab can
// be closed without any event the game would see, so each change worth
// keeping is written at once and the storage flushed, and so when the page
// is hidden; the files are the desktop's, written whole in the same format.

#include "game/game.h"
#include "files/data_folders.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <deque>

#include <sys/stat.h>

/// Writes what the home folder holds to the browser's storage (page.js).
EM_JS(void, quandrel_flush_storage, (), { Module.quandrelFlushStorage(); });
/// Shows the page's word that the game is over.
EM_JS(void, quandrel_ended, (), { Module.quandrelEnded(); });

namespace {

/// The usual mask of a new file's permissions: group and others may not
/// write. Emscripten's C library starts with one that masks them all, which
/// would leave the game's files unreadable and its folders unwritable.
constexpr mode_t USUAL_UMASK = 022;

/// How long the page sleeps between two looks at an empty queue, in
/// milliseconds: short enough for a click to be answered within a frame or
/// two, long enough for an idle page to use no CPU worth measuring.
constexpr int IDLE_WAIT_MS = 20;

void keep_files(Game& game)
{
    game.save_files();
    quandrel_flush_storage();
}

/// Events taken from SDL's queue and not yet given to the game.
std::deque<SDL_Event> taken;

/// Moves what SDL's queue holds to the events taken, a run of mouse motions
/// as its last motion: the game draws a frame for each, which takes longer
/// in the browser than the mouse takes to move on, and only the last
/// position counts for the menu's hover and the rubber band.
void take_queued_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        if (event.type == SDL_MOUSEMOTION && !taken.empty() && taken.back().type == SDL_MOUSEMOTION)
            taken.back() = event;
        else
            taken.push_back(event);
    }
}

/// Waits for the next event as SDL_WaitEvent does; while there is none, the
/// work runs (true while more is to do) and the page has a moment, or a
/// longer wait when nothing is to be done. 1 with the event.
template <typename Work>
int wait_for_event(SDL_Event* event, Work work)
{
    for (;;) {
        take_queued_events();
        if (!taken.empty()) {
            *event = taken.front();
            taken.pop_front();
            return 1;
        }
        emscripten_sleep(work() ? 0 : IDLE_WAIT_MS);
    }
}

/// The game's events: a hint's search in slices between them, and the files
/// kept when the page is hidden, the last moment the page may be sure of
/// before it is closed.
int wait_in_page(Game& game, SDL_Event* event)
{
    wait_for_event(event, [&game] { return game.idle(); });
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIDDEN)
        keep_files(game);
    return 1;
}

} // namespace

// Emscripten's SDL has none: Game names it as its default source of events,
// which the page sets to wait_in_page.
extern "C" int SDL_WaitEvent(SDL_Event* event)
{
    return wait_for_event(event, [] { return false; });
}

int main()
{
    umask(USUAL_UMASK);
    // The page's canvas is the display, named as a player would name a
    // video driver: there is no DISPLAY to find.
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    GameOptions options;
    // The page scales the canvas and asks for fullscreen itself.
    options.view_keys = false;
    options.changed = keep_files;
    Game game(DIRECT_INPUT, DATA_FOLDERS, options);
    game.search_hints_in_slices();
    game.set_event_source([&game](SDL_Event* event) { return wait_in_page(game, event); });
    game.run();
    // run() has written the files; the page says the game is over.
    quandrel_flush_storage();
    quandrel_ended();
    return 0;
}
