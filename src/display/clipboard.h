#pragma once

#include <string>

// The text a player copied elsewhere, for a paste: SDL 1.2 has no
// clipboard, so the X server's selections are asked directly, over a
// connection of the game's own that SDL's events never see. The clipboard
// (what Ctrl+C copied) is tried first, then the primary selection (what was
// last selected). In the browser the page hands pastes over itself.

/// How long the owner of a selection is given to answer.
constexpr int CLIPBOARD_WAIT_MILLISECONDS = 500;

/// The copied text, as UTF-8 or Latin-1 bytes; empty when there is none,
/// no X display, or its owner does not answer in time.
std::string clipboard_text();
