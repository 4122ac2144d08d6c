#pragma once

// SDL events as the game receives them, for tests that hand them to the game
// directly, push them into SDL's queue, or feed them through an event source.
// Each is filled in as SDL itself fills it, type fields and state included.

#include <SDL.h>

inline SDL_Event key_event(SDLKey key, Uint8 type = SDL_KEYDOWN)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

inline SDL_Event motion_event(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    return event;
}

inline SDL_Event button_event(Uint8 button, int x, int y, Uint8 type = SDL_MOUSEBUTTONDOWN)
{
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.button = button;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    return event;
}

/// An event with nothing but its type: a window close, a user event.
inline SDL_Event typed_event(Uint8 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

inline SDL_Event quit_event()
{
    return typed_event(SDL_QUIT);
}
