// The game in a web page: the desktop's Game, its one loop driven by the
// browser, with its files kept in the browser's storage.
//
// The browser owns the loop here: at each animation frame the events SDL
// has queued since the last are handed to the game, then the game takes a
// step (the result's animation, a slice of a hint's search, the frame
// presented when it changed) and the page has control back. Nothing waits
// and nothing sleeps; there are no threads in this build.
//
// The home folder, where the progress file and the settings live, is the
// browser's IndexedDB storage, read before main starts (page.js). A tab can
// be closed without any event the game would see, so each change worth
// keeping is written at once and the storage flushed, and so when the page
// is hidden; the files are the desktop's, written whole in the same format.
//
// The sounds are synthesized here, the desktop's bytes, rather than sent
// with the levels: their recipes weigh a few kilobytes where the files
// weigh a hundred. The game's messages of a normal start (a line for each
// level loaded) go nowhere: a page's console is for what went wrong.

#include "audio/sound_synthesis.h"
#include "files/data_folders.h"
#include "game/game.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>

/// Writes what the home folder holds to the browser's storage (page.js).
EM_JS(void, quandrel_flush_storage, (), { Module.quandrelFlushStorage(); });
/// Shows the page's word that the game is over.
EM_JS(void, quandrel_ended, (), { Module.quandrelEnded(); });
/// How large the page shows the canvas, in CSS pixels per frame pixel.
EM_JS(double, quandrel_shown_scale, (), { return Module.quandrelShownScale(); });
/// How many of the device's pixels make a CSS pixel.
EM_JS(double, quandrel_device_ratio, (), { return window.devicePixelRatio || 1; });

namespace {

/// The usual mask of a new file's permissions: group and others may not
/// write. Emscripten's C library starts with one that masks them all, which
/// would leave the game's files unreadable and its folders unwritable.
constexpr mode_t USUAL_UMASK = 022;

constexpr mode_t FOLDER_MODE = 0755;

/// The game, for the whole life of the page.
std::unique_ptr<Game> game;

/// Writes every effect's WAV file into the folder, saying on standard error
/// which could not be written: the game then goes on without it.
void make_sounds(const std::string& folder)
{
    mkdir(DATA_FOLDERS, FOLDER_MODE);
    mkdir(folder.c_str(), FOLDER_MODE);
    for (const SoundEffect effect : ALL_SOUND_EFFECTS) {
        const std::string path = folder + "/" + sound_name(effect) + SOUND_FILE_SUFFIX;
        const std::string wave = wav_file(synthesize_sound(effect));
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file && std::fwrite(wave.data(), 1, wave.size(), file) == wave.size();
        if ((file && std::fclose(file) != 0) || !written)
            std::fprintf(stderr, "the sound %s could not be made\n", path.c_str());
    }
}

void keep_files(Game& played)
{
    played.save_files();
    quandrel_flush_storage();
}

/// One animation frame: the canvas's size on the page, which the game's
/// small texts follow and which it is drawn at in the device's pixels, the
/// events queued since the last, a run of mouse
/// motions as its last motion (only the last position counts for the
/// menu's hover and the rubber band, and each would draw a frame), then
/// the game's step. The page being hidden is the last moment it may be
/// sure of before it is closed: the files are kept then.
void frame()
{
    game->set_shown_view(quandrel_shown_scale(), quandrel_device_ratio());
    SDL_Event event;
    SDL_Event motion{};
    bool moved = false;
    while (!game->quit() && SDL_PollEvent(&event) == 1) {
        if (event.type == SDL_MOUSEMOTION) {
            motion = event;
            moved = true;
            continue;
        }
        if (moved) {
            game->dispatch(motion);
            moved = false;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_HIDDEN)
            keep_files(*game);
        game->dispatch(event);
    }
    if (moved && !game->quit())
        game->dispatch(motion);
    if (!game->quit()) {
        game->step();
        return;
    }
    // The player left from the menu: the files are written, and the page
    // says the game is over. What came in the same frame after the key
    // that left is for nobody.
    while (SDL_PollEvent(&event) == 1) {
    }
    emscripten_cancel_main_loop();
    game->finish();
    quandrel_flush_storage();
    quandrel_ended();
}

} // namespace

// Emscripten's SDL has none: Game names it as its default source of events,
// which this build never waits on.
extern "C" int SDL_WaitEvent(SDL_Event*)
{
    return 0;
}

int main()
{
    umask(USUAL_UMASK);
    std::freopen("/dev/null", "w", stdout);
    // The data folder of the page, where the game looks for its sounds.
    make_sounds(std::string(DATA_FOLDERS) + "/sounds");
    // The page's canvas is the display, named as a player would name a
    // video driver: there is no DISPLAY to find.
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    GameOptions options;
    // The page scales the canvas and asks for fullscreen itself.
    options.view_keys = false;
    options.changed = keep_files;
    // Closing the tab ends the game, its files already kept.
    options.menu_keys_quit = false;
    game = std::make_unique<Game>(DIRECT_INPUT, DATA_FOLDERS, options);
    game->search_hints_in_slices();
    game->start();
    // The first frame already at the canvas's size, in the fonts it asks for.
    game->set_shown_view(quandrel_shown_scale(), quandrel_device_ratio());
    game->step();
    // At the browser's own pace, one frame per screen refresh; main returns
    // to the browser here and the frames go on without it.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
