#include "audio/sound_synthesis.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int BITS_PER_SAMPLE = 16;
constexpr double FULL_SCALE = 32767.0;
/// The rise of every note, in seconds: long enough to start without a
/// click, short enough to sound struck.
constexpr double ATTACK = 0.005;
constexpr double PI = 3.14159265358979323846;

/// A partial: a multiple of the note's pitch and its share of the note.
struct Partial {
    double ratio;
    double weight;
};

/// A note of a sound: when it starts and how long it rings, in seconds, its
/// pitch at the start and at the end in Hz (they differ for a glide), its
/// peak as a share of full scale, and how fast it fades (the power of the
/// fall: 2 rings on, 3 dies away sooner).
struct Note {
    double start;
    double length;
    double frequency;
    double end_frequency;
    double amplitude;
    int fall_power;
};

struct Recipe {
    std::vector<Partial> timbre;
    std::vector<Note> notes;
};

// Equal-tempered pitches, in Hz.
constexpr double B3 = 246.94;
constexpr double G_SHARP3 = 207.65;
constexpr double C4 = 261.63;
constexpr double E_FLAT4 = 311.13;
constexpr double G4 = 392.00;
constexpr double C5 = 523.25;
constexpr double E5 = 659.26;
constexpr double G5 = 783.99;
constexpr double A5 = 880.00;
constexpr double C6 = 1046.50;
constexpr double E6 = 1318.51;
constexpr double G6 = 1567.98;

/// Bell-like: the octave and the twelfth above the pitch.
const std::vector<Partial> BELL{{1, 1.0}, {2, 0.3}, {3, 0.12}};
/// Hollow and dull, odd partials only, for a refusal.
const std::vector<Partial> HOLLOW{{1, 1.0}, {3, 0.3}, {5, 0.1}};
/// Nearly pure, for quiet sounds.
const std::vector<Partial> SOFT{{1, 1.0}, {2, 0.2}};

Recipe recipe(SoundEffect effect)
{
    switch (effect) {
    case SoundEffect::CUT:
        // A quick downward swoop, a snip.
        return {BELL, {{0.0, 0.12, C6, G5, 0.45, 3}}};
    case SoundEffect::REFUSED:
        // Two low hollow notes falling a minor third: "uh-oh".
        return {HOLLOW, {{0.0, 0.10, B3, B3, 0.5, 2}, {0.13, 0.12, G_SHARP3, G_SHARP3, 0.5, 2}}};
    case SoundEffect::WON:
        // The major chord rising, its top note held.
        return {BELL, {{0.0, 0.22, C5, C5, 0.34, 3}, {0.09, 0.22, E5, E5, 0.34, 3}, {0.18, 0.40, G5, G5, 0.34, 3}}};
    case SoundEffect::PERFECT:
        // The same rise, faster, up to the octave, with a sparkle above.
        return {BELL,
                {{0.0, 0.20, C5, C5, 0.3, 3},
                 {0.08, 0.20, E5, E5, 0.3, 3},
                 {0.16, 0.22, G5, G5, 0.3, 3},
                 {0.24, 0.50, C6, C6, 0.3, 3},
                 {0.32, 0.45, E6, E6, 0.14, 3},
                 {0.32, 0.45, G6, G6, 0.14, 3}}};
    case SoundEffect::LOST:
        // The minor chord falling, slowly, its last note sagging a semitone.
        return {SOFT,
                {{0.0, 0.24, G4, G4, 0.35, 2}, {0.16, 0.24, E_FLAT4, E_FLAT4, 0.35, 2}, {0.32, 0.40, C4, B3, 0.35, 2}}};
    case SoundEffect::CHOICE:
        break;
    }
    // A short soft blip.
    return {SOFT, {{0.0, 0.07, A5, A5, 0.35, 3}}};
}

/// The sine of a phase given in cycles, in [0, 1): by symmetry onto a
/// quarter turn, then its Taylor series, whose error there is below 1e-7,
/// far under one step of 16 bits.
double sine_of_cycles(double phase)
{
    double sign = 1.0;
    if (phase >= 0.5) {
        phase -= 0.5;
        sign = -1.0;
    }
    if (phase > 0.25)
        phase = 0.5 - phase;
    const double x = 2.0 * PI * phase;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 6; ++n) {
        term = -term * x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sign * sum;
}

double power(double base, int exponent)
{
    double result = 1.0;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

/// Adds the note, as samples from its start, into the mix.
void add_note(const Note& note, const std::vector<Partial>& timbre, std::vector<double>& mix)
{
    double total_weight = 0.0;
    for (const Partial& partial : timbre)
        total_weight += partial.weight;
    const int first = int(note.start * SOUND_SAMPLE_RATE + 0.5);
    const int count = int(note.length * SOUND_SAMPLE_RATE + 0.5);
    if (mix.size() < std::size_t(first + count))
        mix.resize(std::size_t(first + count), 0.0);
    const int attack = int(ATTACK * SOUND_SAMPLE_RATE + 0.5);
    std::vector<double> phases(timbre.size(), 0.0);
    for (int i = 0; i < count; ++i) {
        // The attack rises along a smooth step; after it, the fall reaches
        // zero at the last sample, so that the note never ends in a click.
        double rise = 1.0;
        double remaining = 1.0;
        if (i < attack) {
            const double s = double(i) / attack;
            rise = s * s * (3.0 - 2.0 * s);
        } else {
            remaining = 1.0 - double(i - attack) / double(count - 1 - attack);
        }
        const double frequency = note.frequency + (note.end_frequency - note.frequency) * double(i) / count;
        double value = 0.0;
        for (std::size_t k = 0; k < timbre.size(); ++k) {
            // The k-th partial falls k powers faster: the tone mellows as it rings.
            const double envelope = rise * power(remaining, note.fall_power + int(k));
            value += timbre[k].weight * envelope * sine_of_cycles(phases[k]);
            phases[k] += frequency * timbre[k].ratio / SOUND_SAMPLE_RATE;
            phases[k] -= double(long(phases[k]));
        }
        mix[std::size_t(first + i)] += note.amplitude * value / total_weight;
    }
}

void put_u16(std::string& out, std::uint32_t value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

void put_u32(std::string& out, std::uint32_t value)
{
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}

} // namespace

std::vector<double> synthesize_sound(SoundEffect effect)
{
    const Recipe sound = recipe(effect);
    std::vector<double> mix;
    for (const Note& note : sound.notes)
        add_note(note, sound.timbre, mix);
    return mix;
}

std::string wav_file(const std::vector<double>& mix)
{
    const std::uint32_t data_size = std::uint32_t(mix.size() * 2);
    std::string out = "RIFF";
    put_u32(out, 36 + data_size);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1); // PCM
    put_u16(out, 1); // mono
    put_u32(out, SOUND_SAMPLE_RATE);
    put_u32(out, SOUND_SAMPLE_RATE * BITS_PER_SAMPLE / 8);
    put_u16(out, BITS_PER_SAMPLE / 8);
    put_u16(out, BITS_PER_SAMPLE);
    out += "data";
    put_u32(out, data_size);
    for (const double value : mix) {
        const double scaled = value * FULL_SCALE;
        const auto sample = std::int16_t(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
        put_u16(out, std::uint16_t(sample));
    }
    return out;
}
