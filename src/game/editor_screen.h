#pragma once

#include "display/display.h"
#include "editor/level_editor.h"
#include "game/level_proof.h"
#include "game/screen.h"
#include "levels/window_layout.h"
#include "solver/board_cut.h"
#include "text/translation.h"

#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The level editor: the draft drawn on the board, BOARD_OFFSET pixels in,
// with the board's bounds and the grid; a row of counters with their own
// buttons at the top, what the checks found under them, and two rows of
// controls at the foot, each naming its key. The mouse or a finger places
// and drags vertices (level_editor.h); the keyboard does the same with a
// cursor: the arrows move it, Enter or Space presses there (a vertex taken
// follows the cursor until the next Enter), Tab goes to the next vertex.
//
// t plays the level as it stands and comes back to the editor as it was. s
// keeps it: once the proof (level_proof.h) finds a perfect solution, the
// level goes to "My levels" with its difficulty; otherwise it is kept as a
// draft, with the reason. Every change is written at once to the recovery
// file, which the next editor opens with.

/// Where the editor keeps what the author makes.
struct EditorPlaces {
    /// "My levels": the levels proven solvable.
    std::string levels_folder;
    /// The levels kept without a perfect solution.
    std::string drafts_folder;
    /// The work in progress, written on every change.
    std::string recovery_file;
};

/// The editor's controls: a button does what its key does.
struct EditorControl {
    ScreenRect rect;
    const char* label;
    SDLKey key;
    SDLMod mod;
};
constexpr int EDITOR_CONTROL_WIDTH = 78;
constexpr int EDITOR_CONTROL_HEIGHT = 24;
constexpr int EDITOR_CONTROL_GAP = 8;
constexpr int EDITOR_ROW_Y[] = {530, 562};
constexpr EditorControl editor_control(int row, int i, const char* label, SDLKey key, SDLMod mod = KMOD_NONE)
{
    return {{10 + i * (EDITOR_CONTROL_WIDTH + EDITOR_CONTROL_GAP), EDITOR_ROW_Y[row], EDITOR_CONTROL_WIDTH,
             EDITOR_CONTROL_HEIGHT},
            label,
            key,
            mod};
}
/// The counters' buttons: 28 by 28 at the top, clear of the window's edges.
constexpr int COUNTER_BUTTON = 28;
constexpr EditorControl EDITOR_CONTROLS[] = {
    editor_control(0, 0, english("z undo"), SDLK_z),
    editor_control(0, 1, english("y redo"), SDLK_y),
    editor_control(0, 2, english("g grid"), SDLK_g),
    editor_control(0, 3, english("c close"), SDLK_c),
    editor_control(0, 4, english("Del point"), SDLK_DELETE),
    editor_control(0, 5, english("x shape"), SDLK_x),
    editor_control(0, 6, english("n new"), SDLK_n),
    editor_control(0, 7, english("i code"), SDLK_i),
    editor_control(0, 8, english("e share"), SDLK_e),
    editor_control(1, 0, english("t test"), SDLK_t),
    editor_control(1, 1, english("s save"), SDLK_s),
    editor_control(1, 2, english("a answer"), SDLK_a),
    editor_control(1, 8, english("Esc menu"), SDLK_ESCAPE),
    {{10, 10, COUNTER_BUTTON, COUNTER_BUTTON}, "-", SDLK_l, SDLMod(KMOD_SHIFT)},
    {{130, 10, COUNTER_BUTTON, COUNTER_BUTTON}, "+", SDLK_l, KMOD_NONE},
    {{180, 10, COUNTER_BUTTON, COUNTER_BUTTON}, "-", SDLK_p, SDLMod(KMOD_SHIFT)},
    {{300, 10, COUNTER_BUTTON, COUNTER_BUTTON}, "+", SDLK_p, KMOD_NONE},
};
/// The counters' texts, between their buttons.
constexpr ScreenPoint LINES_COUNT_AT{84, 14};
constexpr ScreenPoint PARTS_COUNT_AT{254, 14};
/// The editor's name and grid, right-aligned at the top right.
constexpr ScreenPoint EDITOR_TITLE_AT{790, 10};
constexpr ScreenPoint EDITOR_GRID_AT{790, 34};
/// The keys that have no control, in one tiny line.
constexpr ScreenPoint EDITOR_KEYS_AT{10, 50};
/// What the checks found, or that the level may be saved.
constexpr ScreenPoint EDITOR_STATUS_AT{400, 72};
/// What the last key or control did.
constexpr ScreenPoint EDITOR_NOTICE_AT{400, 506};
/// The panel of a share code or of one being typed, and the characters of
/// the code on each of its lines.
constexpr ScreenRect CODE_PANEL{60, 150, 680, 290};
constexpr std::size_t CODE_PANEL_LINE = 56;
/// The longest code the panel takes in.
constexpr std::size_t LONGEST_TYPED_CODE = 4096;

constexpr Colour EDITOR_BUTTON_GREY{200, 200, 200};
constexpr Colour PANEL_PAPER{252, 248, 232};
constexpr Colour PANEL_EDGE{60, 60, 60};
constexpr Colour BOARD_EDGE_GREY{190, 190, 190};
constexpr Colour GRID_DOT_GREY{170, 170, 170};
constexpr Colour DRAWING_BLUE{0, 90, 200};
constexpr Colour PROBLEM_RED{200, 0, 0};
constexpr Colour READY_GREEN{0, 120, 40};
constexpr Colour TAKEN_ORANGE{235, 110, 0};
/// Half the side of a vertex's mark, and of the mark of the one taken.
constexpr int VERTEX_REACH = 2;
constexpr int TAKEN_REACH = 5;

/// The key line: what has no control, in English.
extern const char* const EDITOR_KEYS;
/// The rooms of the texts along the top: each counter's between its
/// buttons, the title and the grid right of them, the key line and the
/// status across the window; and of the notices.
constexpr ScreenRect LINES_COUNT_ROOM{40, 10, 88, 28};
constexpr ScreenRect PARTS_COUNT_ROOM{210, 10, 88, 28};
constexpr ScreenRect EDITOR_TITLE_ROOM{332, 8, 458, 26};
constexpr ScreenRect EDITOR_GRID_ROOM{600, 32, 190, 18};
constexpr ScreenRect EDITOR_KEYS_ROOM{10, 48, 780, 20};
constexpr ScreenRect EDITOR_STATUS_ROOM{10, 70, 780, 28};
constexpr ScreenRect EDITOR_NOTICE_ROOM{10, 500, 780, 28};

class EditorScreen {
public:
    /// Edits the draft, named by title ("new level", "copy of ..."), its
    /// files kept in the places; a notice for its first frame, if any.
    EditorScreen(Display& display, LevelDraft draft, std::string title, EditorPlaces places,
                 std::string notice = std::string());

    /// Draws the whole frame.
    void draw();
    Next handle(const SDL_Event& event);
    /// A slice of the proof where there are no threads; true while more is to do.
    bool idle() { return proof_.idle(); }
    void search_in_slices() { proof_.set_threaded(false); }
    void set_proof_budget(std::chrono::milliseconds budget) { proof_.set_budget(budget); }
    /// A notice under the board until the next key or click.
    void show_notice(const std::string& text) { notice_ = text; }
    /// Where the editor is left: the proof stops, and the recovery file
    /// goes once the work is kept in a level or a draft.
    void leave();

    /// Called with a share code when the author shares the level; returns
    /// what the panel says of where it went ("The link is copied").
    void on_share(std::function<std::string(const std::string&)> share) { share_ = std::move(share); }
    /// Text pasted into the window: into the code being typed, if any.
    void paste(const std::string& text);
    /// Whether the panel of a code (shared or being typed) is open.
    bool code_panel_open() const { return panel_ != Panel::NONE; }
    /// Whether a code is being typed or pasted, every key going into it.
    bool typing_code() const { return panel_ == Panel::CODE_ENTRY; }
    /// Replaces what the share panel says of where the code went, while it
    /// is open: for a share callback that learns it only after it returned
    /// (a browser that refuses a copy to the clipboard).
    void set_share_line(const std::string& line)
    {
        if (panel_ == Panel::SHARE)
            panel_note_ = line;
    }
    const std::string& shared_code() const { return shared_code_; }
    /// Reads a share code into the editor, its solution known, as a step;
    /// false, with the reason in the panel, when it is no code.
    bool read_code(const std::string& code);

    /// Called after each file the editor writes or removes: a web page
    /// keeps its storage then.
    void on_written(std::function<void()> written) { written_ = std::move(written); }

    LevelEditor& editor() { return editor_; }
    const LevelEditor& editor() const { return editor_; }
    /// The level as it stands, for a test play.
    Level level() const { return editor_.draft().level(); }
    /// The file the level was saved to last, and the level then.
    const std::string& saved_path() const { return saved_path_; }
    /// A perfect solution of the draft as it stands, when one is known.
    const std::vector<BoardCut>* solution() const;
    /// Another draft in place of this one, as a step (undo takes it back).
    void replace_draft(const LevelDraft& draft)
    {
        editor_.replace(draft);
        after_change();
    }
    /// Sets a perfect solution known for the draft as it stands (a shared
    /// code's).
    void know_solution(std::vector<BoardCut> solution);
    ScreenPoint cursor() const { return cursor_; }
    bool proving() const { return proof_.running(); }

private:
    enum class Panel { NONE, SHARE, CODE_ENTRY };

    Next handle_key(SDLKey key, SDLMod mod, Uint16 unicode);
    /// A key while a code is typed.
    void type_key(SDLKey key, SDLMod mod, Uint16 unicode);
    void share();
    void draw_panel();
    Next handle_press(int x, int y);
    const EditorControl* control_at(int x, int y) const;
    /// The draft changed: the recovery file is written, a proof for an
    /// older draft stops.
    void after_change();
    void save();
    void finish_proof(const Proof& proof);
    /// Writes the level text to a new file of the folder (or to the one
    /// given), named after the first free number; the path, or empty.
    std::string write_level(const std::string& folder, const std::string& prefix, const std::string& path);
    void draw_grid();
    void draw_draft();
    void draw_controls();

    Display& display_;
    std::function<void()> written_;
    std::function<std::string(const std::string&)> share_;
    Panel panel_ = Panel::NONE;
    std::string typed_;
    std::string panel_note_;
    std::string shared_code_;
    LevelEditor editor_;
    std::string title_;
    EditorPlaces places_;
    std::string notice_;
    LevelProof proof_;
    /// The solution known, for the draft's version it solves.
    std::vector<BoardCut> solution_;
    std::uint64_t solution_version_ = ~std::uint64_t(0);
    bool answer_shown_ = false;
    std::string saved_path_;
    std::uint64_t saved_version_ = ~std::uint64_t(0);
    std::string draft_path_;
    std::uint64_t recovered_version_ = ~std::uint64_t(0);
    /// Where the mouse was last seen, and whether the keyboard's cursor is.
    int mouse_x_ = -1;
    int mouse_y_ = -1;
    ScreenPoint cursor_{400, 300};
    bool cursor_shown_ = false;
};
