#pragma once

#include "audio/sound_effect.h"

#include <string>
#include <vector>

// The game's sound effects synthesized from their recipes: each effect is a
// few notes, each note a sum of harmonic partials under a struck envelope,
// a short smooth attack, then a fall to exact silence at the note's end, the
// higher partials falling faster. Only arithmetic is used, no library's sine
// or exponential, and the build forbids fused multiply-adds, so that every
// machine, the browser's included, makes the same bytes. Without SDL: the
// generator of the desktop's files and the web page both use it.

/// Samples per second: plenty for tones below 4 kHz, and half the size of CD rate.
constexpr int SOUND_SAMPLE_RATE = 22050;
/// The loudest a sound may reach, as a share of full scale: headroom
/// against clipping in the player's mix.
constexpr double SOUND_MAX_PEAK = 0.9;

/// The effect's samples, as shares of full scale, from its recipe.
std::vector<double> synthesize_sound(SoundEffect effect);

/// The samples as a WAV file: the RIFF header, the format chunk for 16-bit
/// PCM mono at SOUND_SAMPLE_RATE, the data chunk of little-endian samples.
std::string wav_file(const std::vector<double>& mix);
