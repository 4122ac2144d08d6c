// Synthesizes the game's sound effects as WAV files, 16-bit PCM mono at
// SOUND_SAMPLE_RATE, into the folder named on the command line:
//
//     make_sounds FOLDER
//
// The recipes and the synthesis are the game's (audio/sound_synthesis.h),
// so that the web page makes the same bytes in the browser.

#include "audio/sound_synthesis.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_sounds FOLDER" << std::endl;
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "make_sounds: cannot make " << folder << ": " << error.message() << std::endl;
        return 1;
    }
    for (const SoundEffect effect : ALL_SOUND_EFFECTS) {
        const std::string path = folder + "/" + sound_name(effect) + SOUND_FILE_SUFFIX;
        const std::vector<double> mix = synthesize_sound(effect);
        // A recipe too loud is refused rather than clipped.
        for (const double value : mix) {
            if (value > SOUND_MAX_PEAK || value < -SOUND_MAX_PEAK) {
                std::cerr << "make_sounds: " << path << " would peak at " << value << ", over " << SOUND_MAX_PEAK
                          << std::endl;
                return 1;
            }
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << wav_file(mix);
        out.close();
        if (!out) {
            std::cerr << "make_sounds: cannot write " << path << ": " << std::strerror(errno) << std::endl;
            return 1;
        }
    }
    return 0;
}
