#pragma once

// What a screen answers to an event: to stay, or what the game must do
// next. Every screen (the menu, the board, the result screen) takes one
// event at a time in handle and never waits by itself; the game's one loop
// waits, hands the event to the screen on show, and follows its answer
// (Game::follow), where every move from one screen to another is made.

enum class Next {
    /// Nothing for the game to do: the screen has dealt with the event.
    STAY,
    /// The menu chose the level under the pointer: the board plays it.
    PLAY,
    /// The menu switched packs: the pack shown is the one it opens on next.
    SWITCHED_PACK,
    /// Escape on the board or on the result screen: the menu.
    MENU,
    /// The board's last line is drawn: the result screen judges the level.
    RESULT,
    /// Enter, Space or a button on the result screen: the next level
    /// after a win (the menu after a pack's last), the same level afresh
    /// after a loss.
    GO_ON,
    /// u or Backspace on the result screen: the board as it was before the
    /// last cut, the result recorded all the same.
    TAKE_BACK,
    /// r on the result screen: the level afresh.
    RESTART,
    /// s on the board or in the menu: the sound is switched, and the
    /// screen says so.
    TOGGLE_SOUND,
    /// m in the menu: the board's input mode is switched, and the menu says
    /// so.
    TOGGLE_INPUT_MODE,
    /// n or the "new level" control in the menu: the editor, on the work
    /// in progress if any.
    NEW_LEVEL,
    /// e or the "edit a copy" control in the menu, then a level: the editor
    /// on a copy of it.
    EDIT_COPY,
    /// t in the editor: the level as it stands is played, and the editor
    /// comes back as it was.
    TEST_PLAY,
    /// l or the language's control in the menu: the next language, kept in
    /// the settings.
    CHANGE_LANGUAGE,
    /// Escape or Return in the menu, a window closed anywhere.
    QUIT,
};
