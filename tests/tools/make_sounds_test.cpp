#include "audio/sound_effect.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

// The sounds that make_sounds wrote into the build tree, read back as a WAV
// reader reads them: a well-formed 16-bit PCM mono file for every effect,
// short, neither silent nor clipped, starting and ending at rest, each
// unlike the others; and the generator writes the same bytes on every run.

namespace {

constexpr std::uint32_t RATE = 22050;
/// The shortest and the longest a sound may last, in seconds: long enough
/// to be heard, short enough never to lag behind the next move.
constexpr double MIN_SECONDS = 0.05;
constexpr double MAX_SECONDS = 1.0;
/// The quietest and the loudest peak allowed, as shares of full scale:
/// heard, yet gentle and with headroom.
constexpr double MIN_PEAK = 0.15;
constexpr double MAX_PEAK = 0.9;
constexpr double FULL_SCALE = 32767.0;

std::uint32_t u16(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
}

std::uint32_t u32(const std::string& bytes, std::size_t at)
{
    return u16(bytes, at) | u16(bytes, at + 2) << 16;
}

/// A WAV file's format chunk and samples; faults, when the file breaks the
/// format, say how.
struct Wave {
    std::uint32_t format = 0;
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t byte_rate = 0;
    std::uint32_t block_align = 0;
    std::uint32_t bits = 0;
    std::vector<std::int16_t> samples;
    std::vector<std::string> faults;
};

/// Reads the RIFF header, then walks the chunks, as a reader that skips
/// chunks it does not know would.
Wave read_wave(const std::string& bytes)
{
    Wave wave;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        wave.faults.push_back("no RIFF WAVE header");
        return wave;
    }
    if (u32(bytes, 4) != bytes.size() - 8)
        wave.faults.push_back("the RIFF size is not the file's size less 8");
    bool format_seen = false;
    bool data_seen = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = u32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) {
            wave.faults.push_back("chunk " + id + " runs past the end");
            break;
        }
        if (id == "fmt " && size >= 16) {
            format_seen = true;
            wave.format = u16(bytes, body);
            wave.channels = u16(bytes, body + 2);
            wave.rate = u32(bytes, body + 4);
            wave.byte_rate = u32(bytes, body + 8);
            wave.block_align = u16(bytes, body + 12);
            wave.bits = u16(bytes, body + 14);
        } else if (id == "data") {
            if (!format_seen)
                wave.faults.push_back("data before the format");
            data_seen = true;
            if (size % 2 != 0)
                wave.faults.push_back("an odd data size");
            for (std::size_t i = 0; i + 1 < size; i += 2)
                wave.samples.push_back(std::int16_t(u16(bytes, body + i)));
        }
        at = body + size + size % 2;
    }
    if (!format_seen || !data_seen)
        wave.faults.push_back("no format or no data chunk");
    return wave;
}

std::string built_path(SoundEffect effect)
{
    return std::string(QUANDREL_TEST_SOUNDS) + "/" + sound_name(effect) + SOUND_FILE_SUFFIX;
}

/// The generator's exit status on the command line's arguments, its
/// messages kept out of the test's output.
int run_make_sounds(const std::string& arguments, const std::string& messages)
{
    const int status = std::system((std::string(QUANDREL_MAKE_SOUNDS) + " " + arguments + " 2>" + messages).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MakeSounds, EachSoundIsAShortGentleMonoWave)
{
    for (const SoundEffect effect : ALL_SOUND_EFFECTS) {
        SCOPED_TRACE(sound_name(effect));
        const std::string bytes = read_file(built_path(effect));
        const Wave wave = read_wave(bytes);
        EXPECT_TRUE(wave.faults.empty()) << wave.faults.front();
        EXPECT_EQ(wave.format, 1u) << "not PCM";
        EXPECT_EQ(wave.channels, 1u);
        EXPECT_EQ(wave.rate, RATE);
        EXPECT_EQ(wave.bits, 16u);
        EXPECT_EQ(wave.block_align, 2u);
        EXPECT_EQ(wave.byte_rate, RATE * 2);
        // The plain 44-byte layout: a format chunk and a data chunk alone.
        EXPECT_EQ(bytes.size(), 44 + 2 * wave.samples.size());
        ASSERT_FALSE(wave.samples.empty());

        const double seconds = double(wave.samples.size()) / RATE;
        EXPECT_GE(seconds, MIN_SECONDS);
        EXPECT_LT(seconds, MAX_SECONDS);
        int peak = 0;
        for (const std::int16_t sample : wave.samples)
            peak = std::max(peak, std::abs(int(sample)));
        EXPECT_GE(peak / FULL_SCALE, MIN_PEAK);
        EXPECT_LE(peak / FULL_SCALE, MAX_PEAK);
        // A sound that starts or stops away from zero clicks.
        EXPECT_EQ(wave.samples.front(), 0);
        EXPECT_EQ(wave.samples.back(), 0);
    }
}

TEST(MakeSounds, NoTwoSoundsAreAlike)
{
    for (const SoundEffect a : ALL_SOUND_EFFECTS) {
        for (const SoundEffect b : ALL_SOUND_EFFECTS) {
            if (sound_index(a) >= sound_index(b))
                continue;
            SCOPED_TRACE(std::string(sound_name(a)) + " and " + sound_name(b));
            EXPECT_NE(read_wave(read_file(built_path(a))).samples, read_wave(read_file(built_path(b))).samples);
        }
    }
}

TEST(MakeSounds, EveryRunWritesTheSameBytes)
{
    TempFolder folder;
    const std::string fresh = folder / "fresh";
    ASSERT_EQ(run_make_sounds(fresh, folder / "messages"), 0) << read_file(folder / "messages");
    for (const SoundEffect effect : ALL_SOUND_EFFECTS) {
        SCOPED_TRACE(sound_name(effect));
        const std::string name = std::string(sound_name(effect)) + SOUND_FILE_SUFFIX;
        EXPECT_EQ(read_file(fresh + "/" + name), read_file(built_path(effect)));
    }
}

TEST(MakeSounds, ABadCommandLineOrFolderIsRefusedWithItsStatus)
{
    TempFolder folder;
    write_file(folder / "a-file", "not a folder");
    struct Case {
        const char* label;
        std::string arguments;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"no folder", "", 2, "usage: make_sounds FOLDER\n"},
        {"two folders", "a b", 2, "usage: make_sounds FOLDER\n"},
        {"a folder under a file", folder / "a-file/sounds", 1, "make_sounds: cannot make " + folder / "a-file/sounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(run_make_sounds(c.arguments, folder / "messages"), c.status);
        EXPECT_EQ(read_file(folder / "messages").rfind(c.message, 0), 0u) << read_file(folder / "messages");
    }
}

} // namespace
