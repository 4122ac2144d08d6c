#pragma once

// Reading the pixels of 32-bit SDL surfaces back, for tests of what the game
// draws: single pixels, sets of pixels that differ from a background, whole
// frames, and labelled tables of expected colours.

#include "display/display.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Pixel = std::pair<int, int>;
using Pixels = std::set<Pixel>;
/// Every raw pixel of a surface, row by row.
using Frame = std::vector<Uint32>;

inline Uint32 raw_at(const SDL_Surface* surface, int x, int y)
{
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    return value;
}

inline Colour colour_at(const SDL_Surface* surface, int x, int y)
{
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(raw_at(surface, x, y), surface->format, &r, &g, &b);
    return Colour{r, g, b};
}

inline bool is(const Colour& a, const Colour& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

/// Every pixel of the surface whose raw value is not the given one.
inline Pixels pixels_other_than(const SDL_Surface* surface, Uint32 background)
{
    Pixels found;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (raw_at(surface, x, y) != background)
                found.insert({x, y});
        }
    }
    return found;
}

/// The pixels of a rectangle, corners included.
inline Pixels block(int left, int top, int right, int bottom)
{
    Pixels pixels;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            pixels.insert({x, y});
    }
    return pixels;
}

inline Frame read_pixels(const SDL_Surface* surface)
{
    const std::size_t width = std::size_t(surface->w);
    Frame frame(width * std::size_t(surface->h));
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(&frame[std::size_t(y) * width], static_cast<const Uint8*>(surface->pixels) + y * surface->pitch,
                    width * 4);
    return frame;
}

inline void write_pixels(const Frame& frame, SDL_Surface* surface)
{
    const std::size_t width = std::size_t(surface->w);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, &frame[std::size_t(y) * width],
                    width * 4);
}

/// One row of a table of expected pixels.
struct PixelCheck {
    std::string what;
    int x;
    int y;
    Colour colour;
};

/// Every pixel of the table has its colour; a failure names the row.
inline void expect_pixels(const SDL_Surface* surface, const std::vector<PixelCheck>& checks)
{
    for (const PixelCheck& check : checks) {
        const Colour found = colour_at(surface, check.x, check.y);
        EXPECT_TRUE(is(found, check.colour)) << check.what << " at (" << check.x << ", " << check.y << ") is "
                                             << found.red << ", " << found.green << ", " << found.blue;
    }
}
