#pragma once

#include <array>
#include <cstddef>

// The game's six sound effects and the names of their files. Without SDL,
// so that the generator that synthesizes the files names them from here too.

enum class SoundEffect { CUT, REFUSED, WON, PERFECT, LOST, CHOICE };

/// Every effect, in the order of the enum.
constexpr std::array<SoundEffect, 6> ALL_SOUND_EFFECTS{SoundEffect::CUT,     SoundEffect::REFUSED, SoundEffect::WON,
                                                       SoundEffect::PERFECT, SoundEffect::LOST,    SoundEffect::CHOICE};

/// The effect's position in ALL_SOUND_EFFECTS, to index tables by.
constexpr std::size_t sound_index(SoundEffect effect)
{
    return static_cast<std::size_t>(effect);
}

constexpr bool effects_listed_in_order()
{
    for (std::size_t i = 0; i < ALL_SOUND_EFFECTS.size(); ++i) {
        if (sound_index(ALL_SOUND_EFFECTS[i]) != i)
            return false;
    }
    return true;
}
// Tables indexed by sound_index hold one entry per listed effect.
static_assert(effects_listed_in_order(), "ALL_SOUND_EFFECTS must list the effects in the enum's order");

/// The effect's name in lower case: "cut", "refused", "won", "perfect",
/// "lost" or "choice".
constexpr const char* sound_name(SoundEffect effect)
{
    switch (effect) {
    case SoundEffect::CUT:
        return "cut";
    case SoundEffect::REFUSED:
        return "refused";
    case SoundEffect::WON:
        return "won";
    case SoundEffect::PERFECT:
        return "perfect";
    case SoundEffect::LOST:
        return "lost";
    case SoundEffect::CHOICE:
        break;
    }
    return "choice";
}

/// The suffix of every sound file, after the effect's name.
constexpr char SOUND_FILE_SUFFIX[] = ".wav";
