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
//
// A link to a level is the page's address with a share code after '#': the
// game opens on that level, and plays the level of any code the address
// changes to while the page is open. The editor's share control copies
// such a link; text pasted on the page goes to the editor's code. The page
// shows the buttons of the screen on show, which it is told of (page.js).

#include "audio/sound_synthesis.h"
#include "files/data_folders.h"
#include "game/game.h"
#include "sharing/share_code.h"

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
/// The share code in the page's address, after its '#' and URL-decoded, in
/// memory the caller frees; empty for none.
EM_JS(char*, quandrel_link_code, (), { return allocateUTF8(Module.quandrelLinkCode()); });
/// The page's link to the code's level, in memory the caller frees.
EM_JS(char*, quandrel_link_to, (const char* code), { return allocateUTF8(Module.quandrelLinkTo(UTF8ToString(code))); });
/// Copies the link to the clipboard: false when the browser refused it at
/// once. A later refusal comes back through quandrel_link_refused.
EM_JS(int, quandrel_copy_link, (const char* link), { return Module.quandrelCopyLink(UTF8ToString(link)); });
/// Shows the page's buttons of the screen named (page.js).
EM_JS(void, quandrel_show_controls, (const char* screen), { Module.quandrelShowControls(UTF8ToString(screen)); });
/// Tells the page the game's language: it loads its fonts (languages.js).
EM_JS(void, quandrel_language, (const char* code), { Module.quandrelLanguage(UTF8ToString(code)); });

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

/// The longest link the share panel's line shows whole, in characters: its
/// tiny font holds about that many across the panel. The code itself is
/// shown whole above it.
constexpr std::size_t LINK_SHOWN = 80;
constexpr char ELISION[] = "...";

/// Text the page made, taken over from the memory it was written to.
std::string take_page_text(char* text)
{
    std::string taken = text ? text : "";
    std::free(text);
    return taken;
}

std::string shown_link(const std::string& link)
{
    const std::size_t room = LINK_SHOWN - sizeof ELISION + 1;
    return link.size() <= LINK_SHOWN ? link : link.substr(0, room) + ELISION;
}

std::string copy_this_link(const std::string& link)
{
    return "Copy this link: " + shown_link(link);
}

/// The editor's share control: the link to the level copied, and the share
/// panel's line saying whether it was.
std::string share_link(const std::string& code)
{
    const std::string link = take_page_text(quandrel_link_to(code.c_str()));
    return quandrel_copy_link(link.c_str()) ? "Link copied: " + shown_link(link) : copy_this_link(link);
}

/// What a link with a bad code shows: the game goes on where it is.
std::string bad_link(const std::string& why)
{
    return "Bad link: " + why;
}

/// The set of the page's buttons for what is on show: the screen's name, or
/// "code" while the editor takes every key into a code being typed.
std::string shown_controls(Game& played)
{
    const std::string screen = played.shown_screen();
    if (screen == "editor" && played.editor() && played.editor()->typing_code())
        return "code";
    return screen;
}

/// Tells the page when the set of buttons to show changes.
void tell_controls(Game& played)
{
    static std::string told;
    const std::string shown = shown_controls(played);
    if (shown == told)
        return;
    told = shown;
    quandrel_show_controls(shown.c_str());
}

/// Tells the page when the game's language changes, at the start too: the
/// page's texts follow it, and its fonts are loaded where they are not yet.
void tell_language(const Game& played)
{
    static std::string told;
    const std::string code = played.language().code;
    if (code == told)
        return;
    told = code;
    quandrel_language(code.c_str());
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
        tell_controls(*game);
        tell_language(*game);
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

/// Text pasted on the page (page.js): into the editor's code, when it is open.
extern "C" EMSCRIPTEN_KEEPALIVE void quandrel_paste(const char* text)
{
    if (game && !game->quit())
        game->paste(text);
}

/// The page's address changed to a link to a level (page.js): it is played,
/// or the screen on show says what is wrong with its code.
extern "C" EMSCRIPTEN_KEEPALIVE void quandrel_play_link(const char* code)
{
    if (!game || game->quit())
        return;
    const std::string why = game->play_code(code);
    if (!why.empty())
        game->show_notice(bad_link(why));
}

/// A font the texts asked for arrived after they were drawn (languages.js).
extern "C" EMSCRIPTEN_KEEPALIVE void quandrel_redraw()
{
    if (game && !game->quit())
        game->redraw_shown();
}

/// The browser refused to copy the link after the share panel said it did
/// (page.js): the panel says to copy it by hand.
extern "C" EMSCRIPTEN_KEEPALIVE void quandrel_link_refused(const char* link)
{
    if (!game || game->quit() || !game->editor())
        return;
    game->editor()->set_share_line(copy_this_link(link));
    game->show_notice("The browser would not copy the link");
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
    options.share = share_link;
    // A link's level is played at once, even on a first visit; with a bad
    // code the menu says what is wrong with it.
    const std::string code = take_page_text(quandrel_link_code());
    std::string link_problem;
    if (!code.empty()) {
        options.teach_first_start = false;
        DecodedCode decoded = decode_share_code(code);
        if (decoded.shared)
            options.shared = std::move(decoded.shared);
        else
            link_problem = bad_link(decoded.error);
    }
    game = std::make_unique<Game>(DIRECT_INPUT, DATA_FOLDERS, options);
    game->search_hints_in_slices();
    game->start();
    if (!link_problem.empty())
        game->show_notice(link_problem);
    tell_controls(*game);
    tell_language(*game);
    // The first frame already at the canvas's size, in the fonts it asks for.
    game->set_shown_view(quandrel_shown_scale(), quandrel_device_ratio());
    game->step();
    // At the browser's own pace, one frame per screen refresh; main returns
    // to the browser here and the frames go on without it.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
