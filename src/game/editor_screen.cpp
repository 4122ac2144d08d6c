/*
 * Runs the level editor's screen: it turns SDL events into edits of a LevelEditor and draws the
 * result over the board. Events enter through handle, which sends keys to handle_key or, while a
 * code is typed, to type_key, and left presses to handle_press; a button on screen ends up in
 * handle_key too. The editor's version number ties the rest together: the recovery file, the known
 * solution, the last save and a running proof are each compared with it to tell whether they still
 * belong to the draft. Saving goes from save through a background proof to finish_proof, which
 * writes a level or a draft file. Whoever changes the draft outside handle must call after_change,
 * or the recovery file falls behind.
 */
#include "game/editor_screen.h"

#include "display/clipboard.h"
#include "files/file_replace.h"
#include "files/home_folder.h"
#include "levels/board.h"
#include "sharing/share_code.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <dirent.h>
#include <unistd.h>

// Kept in English here; draw passes it through tr for each frame.
const char* const EDITOR_KEYS = english("click or Enter: a point, drag: move it, Tab: next point, l L p P: the counts");

namespace {

/// The dashes of a solution shown, as the hint's.
constexpr int ANSWER_DASH = 6;
constexpr Colour ANSWER_GREY{110, 110, 110};

// Window pixels become board units by taking off the margin, with no clamping: a point left of or
// above the board comes out negative.
Point to_board(int x, int y)
{
    return {float(x - BOARD_OFFSET), float(y - BOARD_OFFSET)};
}

/// The highest number that names a file "prefixNNN" in the folder, 0 for none.
int highest_number(const std::string& folder, const std::string& prefix)
{
    int highest = 0;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened counts as empty, so the first file written there gets number
    // 1.
    if (!dir)
        return 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // A name equal to the bare prefix is passed over as well, so the digits below are not
        // empty and stoi has something to read.
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size())
            continue;
        const std::string digits = name.substr(prefix.size());
        // Six digits at most keep stoi within an int, and the digits-only test keeps it from
        // throwing. With the prefix "level-", "level-007" gives 7, while "level-7b" is skipped.
        if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        highest = std::max(highest, std::stoi(digits));
    }
    closedir(dir);
    return highest;
}

} // namespace

EditorScreen::EditorScreen(Display& display, LevelDraft draft, std::string title, EditorPlaces places,
                           std::string notice)
    : display_(display), editor_(std::move(draft)), title_(std::move(title)), places_(std::move(places)),
      notice_(std::move(notice))
{
    // What the editor opens with is the work in progress from now on.
    after_change();
}

void EditorScreen::leave()
{
    proof_.cancel();
    // Kept in a level or a draft as it stands, the work needs no recovery.
    if (saved_version_ == editor_.version() && !places_.recovery_file.empty()) {
        // The removal is announced through written_ just as a write is, and after it, so that the
        // listener finds the folder as it now stands.
        std::remove(places_.recovery_file.c_str());
        if (written_)
            written_();
    }
}

const std::vector<BoardCut>* EditorScreen::solution() const
{
    // The solution counts only for the version it was stored with; after an edit this returns null
    // although solution_ still holds the old cuts. The pointer is into the member, so it must not
    // be kept across know_solution.
    return solution_version_ == editor_.version() ? &solution_ : nullptr;
}

// Stamps the solution with the version current at the call, so the draft it solves must already be
// in the editor.
void EditorScreen::know_solution(std::vector<BoardCut> solution)
{
    solution_ = std::move(solution);
    solution_version_ = editor_.version();
}

// The first control in table order wins where two would answer the same point. The pointer is into
// a constant table and stays valid.
const EditorControl* EditorScreen::control_at(int x, int y) const
{
    for (const EditorControl& control : EDITOR_CONTROLS) {
        if (control.rect.reaches(x, y))
            return &control;
    }
    return nullptr;
}

Next EditorScreen::handle(const SDL_Event& event)
{
    // Remembered so that one comparison at the end catches an edit made by whichever branch ran,
    // without each key having to report it.
    const std::uint64_t before = editor_.version();
    Next next = Next::STAY;
    switch (event.type) {
    case SDL_QUIT:
        return Next::QUIT;
    case SDL_KEYDOWN: {
        // The browser's SDL keeps the modifiers in a wider type.
        const SDLMod mod = static_cast<SDLMod>(event.key.keysym.mod);
        // While a code is typed, letters such as z or s must go into the code instead of acting as
        // editor commands.
        if (panel_ == Panel::CODE_ENTRY)
            type_key(event.key.keysym.sym, mod, event.key.keysym.unicode);
        else
            next = handle_key(event.key.keysym.sym, mod, event.key.keysym.unicode);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            mouse_x_ = event.button.x;
            mouse_y_ = event.button.y;
            // The mouse takes over from the keyboard's cursor; the next arrow key brings the
            // cursor back where the mouse is.
            cursor_shown_ = false;
            next = handle_press(event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        mouse_x_ = event.motion.x;
        mouse_y_ = event.motion.y;
        cursor_shown_ = false;
        if (editor_.dragging())
            editor_.drag(to_board(mouse_x_, mouse_y_));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && editor_.dragging()) {
            // The vertex is first brought to where the button went up, since the last motion event
            // may have been elsewhere.
            editor_.drag(to_board(event.button.x, event.button.y));
            editor_.release();
            // The motions of the drag were held back from the recovery file by after_change. The
            // release may leave the version as it was, in which case the comparison at the end of
            // handle would not fire, so the call is made here.
            after_change();
        }
        break;
    case SDL_USEREVENT:
        if (event.user.code == PROOF_READY) {
            // The current version is handed over with the request, because finish_proof stores the
            // solution and writes the file for the draft as it is now.
            if (const std::optional<Proof> proof = proof_.take(editor_.version()))
                finish_proof(*proof);
        }
        break;
    default:
        break;
    }
    // A second call for the same version, as after a release, writes nothing more.
    if (editor_.version() != before)
        after_change();
    return next;
}

Next EditorScreen::handle_press(int x, int y)
{
    // A panel open, a press outside it closes it; inside, nothing.
    if (panel_ != Panel::NONE) {
        if (!CODE_PANEL.reaches(x, y))
            panel_ = Panel::NONE;
        return Next::STAY;
    }
    if (const EditorControl* control = control_at(x, y)) {
        notice_.clear();
        // The control's own modifier stands in for the keyboard's: the "-" of the lines counter
        // sends l with Shift, which takes a line away.
        return handle_key(control->key, control->mod, 0);
    }
    notice_.clear();
    answer_shown_ = false;
    // Any change this makes to the draft is noticed by handle through the version, so nothing is
    // written here.
    editor_.press(to_board(x, y));
    return Next::STAY;
}

// Carries out one editor command, from the keyboard or from a control. The old notice is cleared
// first, so what is shown afterwards belongs to this key. Only Escape with nothing left to close
// and t with a playable draft leave the screen; every other path stays.
Next EditorScreen::handle_key(SDLKey key, SDLMod mod, Uint16 /*unicode*/)
{
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool control = (mod & KMOD_CTRL) != 0;
    notice_.clear();
    // The code shown goes at the next key, which does what it does.
    if (panel_ == Panel::SHARE && key != SDLK_ESCAPE)
        panel_ = Panel::NONE;
    switch (key) {
    case SDLK_ESCAPE:
        // Escape undoes one layer at a time: an open panel, then the shown answer, then a vertex
        // being held, and only then does it go to the menu.
        if (panel_ != Panel::NONE) {
            panel_ = Panel::NONE;
        } else if (answer_shown_) {
            answer_shown_ = false;
        } else if (editor_.dragging()) {
            editor_.release();
        } else {
            return Next::MENU;
        }
        return Next::STAY;
    case SDLK_z:
        // Ctrl+Shift+Z redoes, as in most editors.
        if (control && shift ? !editor_.redo() : !editor_.undo())
            notice_ = control && shift ? tr("Nothing to redo") : tr("Nothing to undo");
        return Next::STAY;
    case SDLK_y:
        if (!editor_.redo())
            notice_ = tr("Nothing to redo");
        return Next::STAY;
    case SDLK_g:
        editor_.cycle_grid();
        // A grid of 0 means off, here and in draw_grid.
        notice_ = editor_.grid() ? format_text(tr("Grid: %1"), editor_.grid()) : tr("Grid: off");
        return Next::STAY;
    case SDLK_c:
        if (!editor_.close_polygon())
            notice_ = tr("No open polygon of three points or more to close");
        return Next::STAY;
    case SDLK_DELETE:
    case SDLK_BACKSPACE:
        if (!editor_.delete_vertex())
            notice_ = tr("Take a point first: click it, or Enter on it");
        return Next::STAY;
    case SDLK_x:
        if (!editor_.delete_polygon())
            notice_ = tr("Take a point of the polygon first");
        return Next::STAY;
    case SDLK_n:
        if (editor_.clear())
            notice_ = tr("A new level: z brings the last one back");
        return Next::STAY;
    case SDLK_l:
        if (!editor_.change_lines(shift ? -1 : 1))
            notice_ = shift ? tr("One line at least") : tr("No more lines: the searches take 64 at most");
        return Next::STAY;
    case SDLK_p:
        if (!editor_.change_parts(shift ? -1 : 1))
            notice_ = shift ? tr("One part at least") : tr("No more parts");
        return Next::STAY;
    case SDLK_e:
        share();
        return Next::STAY;
    case SDLK_v:
    case SDLK_INSERT:
        // A code pasted opens the panel with it.
        if ((key == SDLK_v && control) || (key == SDLK_INSERT && shift)) {
            // The panel is set before paste is called, so paste adds to the text just emptied.
            // Nothing is decoded until Enter is pressed.
            panel_ = Panel::CODE_ENTRY;
            typed_.clear();
            panel_note_.clear();
            // SDL fills in the character of a key event only while this is on, and type_key reads
            // that character.
            SDL_EnableUNICODE(1);
            paste(clipboard_text());
        }
        return Next::STAY;
    case SDLK_i:
        panel_ = Panel::CODE_ENTRY;
        typed_.clear();
        panel_note_.clear();
        SDL_EnableUNICODE(1);
        return Next::STAY;
    case SDLK_t:
        if (!editor_.saveable()) {
            // This relies on a draft that is not saveable having at least one problem listed:
            // front() of an empty list is undefined. save and share rely on it too.
            notice_ = format_text(tr("Cannot play it yet: %1"), editor_.problems().front().text);
            return Next::STAY;
        }
        return Next::TEST_PLAY;
    case SDLK_s:
        save();
        return Next::STAY;
    case SDLK_a:
        if (solution())
            answer_shown_ = !answer_shown_;
        else
            notice_ = tr("No solution known yet: s finds one as it saves");
        return Next::STAY;
    case SDLK_TAB: {
        // The next vertex after the cursor's, in the draft's order.
        std::vector<ScreenPoint> points;
        for (const DraftPolygon& polygon : editor_.draft().polygons) {
            for (const Point& p : polygon.vertices)
                points.push_back({int(std::lround(p.x())) + BOARD_OFFSET, int(std::lround(p.y())) + BOARD_OFFSET});
        }
        if (points.empty())
            return Next::STAY;
        // Off every vertex, Tab goes to the first. Otherwise it wraps both ways: with 4 points,
        // Tab at index 3 gives (3 + 1) % 4 = 0, and Shift+Tab at index 0 gives (0 + 4 - 1) % 4 =
        // 3. Adding the size first keeps the unsigned index from passing below zero.
        std::size_t at = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i].x == cursor_.x && points[i].y == cursor_.y)
                at = shift ? (i + points.size() - 1) % points.size() : (i + 1) % points.size();
        }
        cursor_ = points[at];
        cursor_shown_ = true;
        // A vertex being held goes along with the cursor, here as with the arrows.
        if (editor_.dragging())
            editor_.drag(to_board(cursor_.x, cursor_.y));
        return Next::STAY;
    }
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT: {
        // An arrow moves by one grid step, or by 10 pixels with the grid off; Shift makes it a
        // single pixel for fine placing.
        const int step = shift ? 1 : (editor_.grid() ? editor_.grid() : 10);
        const int dx = key == SDLK_LEFT ? -step : key == SDLK_RIGHT ? step : 0;
        const int dy = key == SDLK_UP ? -step : key == SDLK_DOWN ? step : 0;
        // A hidden cursor starts from the mouse, if it has been seen at all: mouse_x_ is -1 until
        // the first mouse event. The clamp below brings it onto the board when the mouse was
        // outside.
        if (!cursor_shown_ && mouse_x_ >= 0)
            cursor_ = {mouse_x_, mouse_y_};
        cursor_ = {std::clamp(cursor_.x + dx, BOARD_OFFSET, BOARD_OFFSET + BOARD_WIDTH),
                   std::clamp(cursor_.y + dy, BOARD_OFFSET, BOARD_OFFSET + BOARD_HEIGHT)};
        cursor_shown_ = true;
        if (editor_.dragging())
            editor_.drag(to_board(cursor_.x, cursor_.y));
        return Next::STAY;
    }
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        // The first Enter only shows where the cursor is, so that no point is placed at a spot the
        // user could not see.
        if (!cursor_shown_) {
            cursor_shown_ = true;
            return Next::STAY;
        }
        // A vertex taken follows the cursor until the next Enter.
        if (editor_.dragging()) {
            editor_.release();
            after_change();
        } else {
            editor_.press(to_board(cursor_.x, cursor_.y));
            // The press may have taken hold of a vertex, which stays held after Enter, unlike with
            // the mouse, where letting go of the button releases it.
            if (editor_.dragging())
                notice_ = tr("The arrows move the point, Enter leaves it");
        }
        return Next::STAY;
    default:
        return Next::STAY;
    }
}

void EditorScreen::type_key(SDLKey key, SDLMod mod, Uint16 unicode)
{
    if ((key == SDLK_v && (mod & KMOD_CTRL)) || (key == SDLK_INSERT && (mod & KMOD_SHIFT))) {
        paste(clipboard_text());
        return;
    }
    // Other shortcuts are dropped here, so that Ctrl+C, for one, does not put a c into the code.
    if (mod & (KMOD_CTRL | KMOD_ALT | KMOD_META))
        return;
    switch (key) {
    case SDLK_ESCAPE:
        panel_ = Panel::NONE;
        SDL_EnableUNICODE(0);
        return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // A code that cannot be read leaves the panel open with the typed text still in it, to be
        // corrected, and the reason under it.
        if (read_code(typed_)) {
            panel_ = Panel::NONE;
            SDL_EnableUNICODE(0);
        }
        return;
    case SDLK_BACKSPACE:
        // pop_back on an empty string is undefined, hence the test.
        if (!typed_.empty())
            typed_.pop_back();
        return;
    default:
        break;
    }
    // Where the keyboard gives no character, as a browser's may not, the key
    // says which.
    char typed = unicode > 0 && unicode < 128 ? char(unicode) : 0;
    if (!typed && key >= SDLK_a && key <= SDLK_z)
        typed = char((mod & KMOD_SHIFT ? 'A' : 'a') + (key - SDLK_a));
    else if (!typed && key >= SDLK_0 && key <= SDLK_9 && !(mod & KMOD_SHIFT))
        typed = char('0' + (key - SDLK_0));
    else if (!typed && key == SDLK_MINUS)
        typed = mod & KMOD_SHIFT ? '_' : '-';
    // Spaces, control characters and DEL are refused, as in paste, and so is whatever goes past
    // the longest code.
    if (typed > ' ' && typed < 127 && typed_.size() < LONGEST_TYPED_CODE)
        typed_ += typed;
}

void EditorScreen::paste(const std::string& text)
{
    // With the panel already open for typing, the text is added after what is there; otherwise a
    // new code is begun.
    if (panel_ != Panel::CODE_ENTRY) {
        panel_ = Panel::CODE_ENTRY;
        typed_.clear();
    }
    for (const char c : text) {
        // Blanks and line breaks are dropped, so a code wrapped over several lines is joined
        // again: "ab", a line break and "cd" become "abcd". Bytes outside ASCII fail one of the
        // two comparisons whether char is signed or not.
        if (c > ' ' && c < 127 && typed_.size() < LONGEST_TYPED_CODE)
            typed_ += c;
    }
}

bool EditorScreen::read_code(const std::string& code)
{
    const DecodedCode decoded = decode_share_code(code);
    // On failure the draft in the editor is left untouched.
    if (!decoded.shared) {
        panel_note_ = decoded.error;
        return false;
    }
    // The draft must be replaced before its solution is stored: the other way round, the solution
    // would carry the old draft's version and solution() would return null.
    replace_draft(LevelDraft::from_level(decoded.shared->level));
    know_solution(decoded.shared->solution);
    // Set last, since replacing the draft may have left a notice that a running save was stopped.
    notice_ = tr("The code's level, its solution known: t plays it, a shows the solution");
    return true;
}

void EditorScreen::share()
{
    const std::vector<BoardCut>* known = solution();
    if (!known) {
        notice_ = editor_.saveable() ? tr("Save it first: a level is shared with the solution that proves it")
                                     : format_text(tr("Cannot share it: %1"), editor_.problems().front().text);
        return;
    }
    try {
        // If the level cannot be encoded, the exception comes before the assignment and before the
        // panel opens, and only the notice changes.
        shared_code_ = encode_share_code(level(), *known);
    } catch (const Unshareable_Level& why) {
        notice_ = format_text(tr("Cannot share it: %1"), why.what());
        return;
    }
    // The callback is optional, and calling an empty std::function would throw. Without one, the
    // panel shows the code with no line under it.
    panel_note_ = share_ ? share_(shared_code_) : std::string();
    panel_ = Panel::SHARE;
}

void EditorScreen::draw_panel()
{
    SDL_Surface* screen = display_.screen();
    display_.fill_rect(screen, CODE_PANEL, PANEL_PAPER);
    display_.frame_rect(screen, CODE_PANEL, 2, PANEL_EDGE);
    const int middle = CODE_PANEL.x + CODE_PANEL.width / 2;
    const bool sharing = panel_ == Panel::SHARE;
    const ScreenRect inside{CODE_PANEL.x + 10, CODE_PANEL.y, CODE_PANEL.width - 20, CODE_PANEL.height};
    display_.draw_text(sharing ? tr("The level's share code") : tr("Type or paste a level's share code"),
                       {middle, CODE_PANEL.y + 12}, TextSize::SMALL, Anchor::CENTRE, BLACK, inside);
    const std::string& code = sharing ? shared_code_ : typed_;
    // The underscore marks where typing goes on, and gives an empty code one line to draw.
    const std::string shown = sharing ? code : code + "_";
    int y = CODE_PANEL.y + 52;
    // Rounded up to whole lines: 60 typed characters and the underscore make 61, and (61 + 55) /
    // 56 = 2 lines.
    const std::size_t lines = (shown.size() + CODE_PANEL_LINE - 1) / CODE_PANEL_LINE;
    // A code too long for the panel shows its end, where the typing is.
    const std::size_t first = lines > 6 ? lines - 6 : 0;
    for (std::size_t line = first; line < lines; ++line, y += 24)
        display_.draw_text(shown.substr(line * CODE_PANEL_LINE, CODE_PANEL_LINE), {middle, y}, TextSize::SMALL,
                           Anchor::CENTRE, BLACK, inside);
    if (!panel_note_.empty())
        display_.draw_text(panel_note_, {middle, CODE_PANEL.y + CODE_PANEL.height - 62}, TextSize::TINY, Anchor::CENTRE,
                           sharing ? READY_GREEN : PROBLEM_RED, inside);
    display_.draw_text(sharing ? tr("Escape closes this")
                               : tr("Ctrl+V pastes; Enter reads it into the editor; Escape closes this"),
                       {middle, CODE_PANEL.y + CODE_PANEL.height - 34}, TextSize::TINY, Anchor::CENTRE, BLACK, inside);
}

// Brings what depends on the draft into line with its current version. It may be called more than
// once for a version, since recovered_version_ keeps the file from being written again.
void EditorScreen::after_change()
{
    answer_shown_ = false;
    // A proof of an older version would save a draft that its solution was not found for.
    if (proof_.running() && proof_.version() != editor_.version()) {
        proof_.cancel();
        notice_ = tr("Saving stopped: the level changed");
    }
    // A drag is one step: it is written once the vertex is let go.
    if (places_.recovery_file.empty() || recovered_version_ == editor_.version() || editor_.dragging())
        return;
    // Noted before the write, so a write that fails is reported once and tried again only when the
    // version changes.
    recovered_version_ = editor_.version();
    make_data_folders(places_.recovery_file);
    if (const int error = replace_file(places_.recovery_file, editor_.draft().recovery_text()))
        std::cerr << "editor: cannot write " << places_.recovery_file << ": " << std::strerror(error) << std::endl;
    if (written_)
        written_();
}

// Tries the cheap answers first: a draft with problems and one already saved are turned away, one
// with a known solution is written at once, and only the rest start a search. That search ends in
// finish_proof, reached from handle on PROOF_READY.
void EditorScreen::save()
{
    if (!editor_.saveable()) {
        notice_ = format_text(tr("Cannot save it: %1"), editor_.problems().front().text);
        return;
    }
    if (saved_version_ == editor_.version()) {
        notice_ = tr("Saved already, as it stands");
        return;
    }
    if (solution()) {
        // The known solution is wrapped as a finished proof with 6 of 6, so that both ways of
        // saving share finish_proof. No rating is filled in, so the notice then names no
        // difficulty.
        Proof proof;
        proof.hint.status = Hint::Status::HINT;
        proof.hint.plan = solution_;
        proof.hint.score = 6;
        finish_proof(proof);
        return;
    }
    proof_.start(level(), editor_.version());
    notice_ = tr("Looking for a perfect solution, for up to 10 seconds...");
}

void EditorScreen::finish_proof(const Proof& proof)
{
    if (!proof.perfect()) {
        // Passing the earlier path back in makes repeated attempts overwrite one draft file
        // instead of adding a new one each time.
        draft_path_ = write_level(places_.drafts_folder, "draft-", draft_path_);
        std::string why = proof.hint.status == Hint::Status::IMPOSSIBLE ? describe(proof.hint.impossibility)
                          : proof.hint.found() ? format_text(tr("the best found scores %1 of 6"), proof.hint.score)
                                               : tr("no win found within 10 s");
        // An empty path means the write failed, which chooses the wording; the reason is the same
        // in both.
        notice_ = format_text(draft_path_.empty() ? tr("Not saved: %1") : tr("Kept as a draft, not perfect: %1"), why);
        return;
    }
    // Stored before the write, so if the file cannot be written, the next s goes straight to
    // writing without another search.
    know_solution(proof.hint.plan);
    saved_path_ = write_level(places_.levels_folder, "level-", saved_path_);
    if (saved_path_.empty()) {
        notice_ = format_text(tr("Not saved: the folder %1 cannot be written"), places_.levels_folder);
        return;
    }
    // Set only once the file is written; until then s must not answer that the level is saved
    // already.
    saved_version_ = editor_.version();
    // The difficulty's "+" says the rating's search did not finish.
    notice_ = !proof.rating
                  ? tr("Saved to My levels: a shows the solution, e shares it")
                  : format_text(tr("Saved to My levels, difficulty %1: a shows the solution, e shares it"),
                                std::to_string(proof.rating->difficulty) + (proof.rating->complete() ? "" : "+"));
}

// Returns the path written, which the caller passes in again to overwrite the same file, or an
// empty string on failure.
std::string EditorScreen::write_level(const std::string& folder, const std::string& prefix, const std::string& path)
{
    std::string target = path;
    if (target.empty()) {
        char name[32];
        // One above the highest number, so gaps are not filled: with 001 and 003 present, the next
        // is 004. The padding is a minimum width, and 1000 is written in full.
        std::snprintf(name, sizeof name, "%03d", highest_number(folder, prefix) + 1);
        target = folder + "/" + prefix + name;
    }
    if (const int error = make_data_folders(target)) {
        std::cerr << "editor: cannot make the folder of " << target << ": " << std::strerror(error) << std::endl;
        return "";
    }
    if (const int error = replace_file(target, editor_.draft().level_text())) {
        std::cerr << "editor: cannot write " << target << ": " << std::strerror(error) << std::endl;
        return "";
    }
    if (written_)
        written_();
    return target;
}

// Later drawing covers earlier, so the order matters: the grid lies under the draft, the answer
// and the cursor over it, and an open panel over everything.
void EditorScreen::draw()
{
    display_.fill(WHITE);
    SDL_Surface* screen = display_.screen();
    const LevelDraft& draft = editor_.draft();
    display_.draw_text(format_text(tr("lines %1"), draft.lines), LINES_COUNT_AT, TextSize::SMALL, Anchor::CENTRE, BLACK,
                       LINES_COUNT_ROOM);
    display_.draw_text(format_text(tr("parts %1"), draft.parts), PARTS_COUNT_AT, TextSize::SMALL, Anchor::CENTRE, BLACK,
                       PARTS_COUNT_ROOM);
    display_.draw_text(format_text(tr("Level editor: %1"), title_), EDITOR_TITLE_AT, TextSize::SMALL, Anchor::RIGHT,
                       BLACK, EDITOR_TITLE_ROOM);
    display_.draw_text(editor_.grid() ? format_text(tr("grid %1"), editor_.grid()) : tr("grid off"), EDITOR_GRID_AT,
                       TextSize::TINY, Anchor::RIGHT, BLACK, EDITOR_GRID_ROOM);
    display_.draw_text(tr(EDITOR_KEYS), EDITOR_KEYS_AT, TextSize::TINY, Anchor::LEFT, BLACK, EDITOR_KEYS_ROOM);
    // The status line shows the first case that holds: an empty board, then problems, then a
    // running proof, then saved or ready.
    if (editor_.draft().polygons.empty()) {
        display_.draw_text(tr("Click the board, or press Enter, for a polygon's first point"), EDITOR_STATUS_AT,
                           TextSize::SMALL, Anchor::CENTRE, DRAWING_BLUE, EDITOR_STATUS_ROOM);
    } else if (!editor_.problems().empty()) {
        // The list is not empty in this branch, so the subtraction cannot wrap. Three problems
        // show the first one and "2 more".
        const std::size_t more = editor_.problems().size() - 1;
        display_.draw_text(
            more ? format_text(trn("%1 (%2 more)", "%1 (%2 more)", more), editor_.problems().front().text, more)
                 : editor_.problems().front().text,
            EDITOR_STATUS_AT, TextSize::SMALL, Anchor::CENTRE, PROBLEM_RED, EDITOR_STATUS_ROOM);
    } else if (proof_.running()) {
        display_.draw_text(tr("Looking for a perfect solution..."), EDITOR_STATUS_AT, TextSize::SMALL, Anchor::CENTRE,
                           READY_GREEN, EDITOR_STATUS_ROOM);
    } else {
        display_.draw_text(saved_version_ == editor_.version() ? tr("Saved to My levels")
                                                               : tr("Ready: t plays it, s saves it"),
                           EDITOR_STATUS_AT, TextSize::SMALL, Anchor::CENTRE, READY_GREEN, EDITOR_STATUS_ROOM);
    }
    // Board coordinates run from 0 to BOARD_WIDTH inclusive, which is BOARD_WIDTH + 1 pixels; a
    // border of one pixel on either side makes it + 3.
    display_.frame_rect(screen, {BOARD_OFFSET - 1, BOARD_OFFSET - 1, BOARD_WIDTH + 3, BOARD_HEIGHT + 3}, 1,
                        BOARD_EDGE_GREY);
    draw_grid();
    draw_draft();
    if (answer_shown_ && solution()) {
        for (const BoardCut& cut : *solution())
            display_.draw_dashed_line(screen, cut.x0 + BOARD_OFFSET, cut.y0 + BOARD_OFFSET, cut.x1 + BOARD_OFFSET,
                                      cut.y1 + BOARD_OFFSET, ANSWER_GREY, ANSWER_DASH);
    }
    if (cursor_shown_) {
        // Two bars, 17 long and 3 thick, cross with their middle on the cursor: 8 pixels, the
        // cursor's own, and 8 more.
        display_.fill_rect(screen, cursor_.x - 8, cursor_.y - 1, 17, 3, TAKEN_ORANGE);
        display_.fill_rect(screen, cursor_.x - 1, cursor_.y - 8, 3, 17, TAKEN_ORANGE);
    }
    if (!notice_.empty())
        display_.draw_text(notice_, EDITOR_NOTICE_AT, TextSize::SMALL, Anchor::CENTRE, BLACK, EDITOR_NOTICE_ROOM);
    draw_controls();
    if (panel_ != Panel::NONE)
        draw_panel();
}

void EditorScreen::draw_grid()
{
    const int step = editor_.grid();
    // With the grid off the step is 0, and the loops below would never advance.
    if (step <= 0)
        return;
    SDL_Surface* screen = display_.screen();
    for (int y = 0; y <= BOARD_HEIGHT; y += step) {
        for (int x = 0; x <= BOARD_WIDTH; x += step)
            display_.fill_rect(screen, x + BOARD_OFFSET, y + BOARD_OFFSET, 1, 1, GRID_DOT_GREY);
    }
}

void EditorScreen::draw_draft()
{
    SDL_Surface* screen = display_.screen();
    const LevelDraft& draft = editor_.draft();
    // Collects the polygons named by the problems once, so that each is looked up by index while
    // drawing.
    std::vector<bool> marked(draft.polygons.size(), false);
    for (const DraftProblem& problem : editor_.problems()) {
        for (const std::size_t i : problem.polygons) {
            if (i < marked.size())
                marked[i] = true;
        }
    }
    const float o = float(BOARD_OFFSET);
    for (std::size_t i = 0; i < draft.polygons.size(); ++i) {
        const DraftPolygon& polygon = draft.polygons[i];
        // An open polygon stays blue even when a problem names it, as it is still being drawn;
        // only closed ones turn red.
        const Colour colour = marked[i] && polygon.closed ? PROBLEM_RED : polygon.closed ? BLACK : DRAWING_BLUE;
        const std::vector<Point>& v = polygon.vertices;
        // A closed polygon of 4 vertices has 4 edges, the last going from index 3 back to 0; an
        // open one has 3. The empty case is kept apart because size() - 1 would wrap to a huge
        // count.
        const std::size_t edges = polygon.closed ? v.size() : (v.empty() ? 0 : v.size() - 1);
        for (std::size_t k = 0; k < edges; ++k) {
            const Point& a = v[k];
            const Point& b = v[(k + 1) % v.size()];
            display_.draw_segment(screen, a.x() + o, a.y() + o, b.x() + o, b.y() + o, colour);
        }
        for (const Point& p : v) {
            const int x = int(std::lround(p.x() + o)), y = int(std::lround(p.y() + o));
            display_.fill_rect(screen, x - VERTEX_REACH, y - VERTEX_REACH, 2 * VERTEX_REACH + 1, 2 * VERTEX_REACH + 1,
                               colour);
        }
    }
    // The line from the polygon being drawn to where the next point would land.
    const std::optional<std::size_t> open = editor_.open_polygon();
    // Nothing is previewed while the mouse is over a control, where a press works the button and
    // places no point.
    const bool pointing = cursor_shown_ || (mouse_x_ >= 0 && !control_at(mouse_x_, mouse_y_));
    if (pointing && !editor_.dragging()) {
        const ScreenPoint at = cursor_shown_ ? cursor_ : ScreenPoint{mouse_x_, mouse_y_};
        // Goes through the editor's own snapping, so the preview follows the grid as the editor
        // applies it.
        const Point landing = editor_.snap(to_board(at.x, at.y));
        const int lx = int(std::lround(landing.x() + o)), ly = int(std::lround(landing.y() + o));
        if (open && !draft.polygons[*open].vertices.empty()) {
            const Point& last = draft.polygons[*open].vertices.back();
            display_.draw_dashed_line(screen, int(std::lround(last.x() + o)), int(std::lround(last.y() + o)), lx, ly,
                                      DRAWING_BLUE, 4);
        }
        display_.frame_rect(screen, {lx - TAKEN_REACH, ly - TAKEN_REACH, 2 * TAKEN_REACH + 1, 2 * TAKEN_REACH + 1}, 1,
                            DRAWING_BLUE);
    }
    if (const std::optional<VertexRef> taken = editor_.selected()) {
        // Both indices are checked against the draft before use, polygon first, since the second
        // test reads that polygon.
        if (taken->polygon < draft.polygons.size() && taken->vertex < draft.polygons[taken->polygon].vertices.size()) {
            const Point& p = draft.polygons[taken->polygon].vertices[taken->vertex];
            const int x = int(std::lround(p.x() + o)), y = int(std::lround(p.y() + o));
            display_.frame_rect(screen, {x - TAKEN_REACH, y - TAKEN_REACH, 2 * TAKEN_REACH + 1, 2 * TAKEN_REACH + 1}, 2,
                                TAKEN_ORANGE);
        }
    }
}

void EditorScreen::draw_controls()
{
    for (const EditorControl& control : EDITOR_CONTROLS) {
        display_.fill_rect(display_.screen(), control.rect, EDITOR_BUTTON_GREY);
        const std::string label = tr(control.label);
        // The text is placed by its top edge, so it is centred by hand: in a button 28 high, a
        // text of 12 starts (28 - 12) / 2 = 8 pixels down.
        const int text_height = display_.text_extent(label, TextSize::TINY).height;
        display_.draw_text(
            label, {control.rect.x + control.rect.width / 2, control.rect.y + (control.rect.height - text_height) / 2},
            TextSize::TINY, Anchor::CENTRE, BLACK, control.rect);
    }
}
