#include "audio/mixer_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

namespace {

/// The RIFF header's length: its tag, its size and the WAVE tag.
constexpr off_t RIFF_HEADER_BYTES = 12;

} // namespace

void MixerOutput::FreeChunk::operator()(Mix_Chunk* chunk) const
{
    Mix_FreeChunk(chunk);
}

MixerOutput::MixerOutput()
{
    if (!SDL_WasInit(SDL_INIT_EVERYTHING)) {
        failure_ = "Sound needs SDL started first... disabling sound";
        return;
    }
    const char* failed = "Opening of the audio device failed... disabling sound: ";
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure_ = std::string(failed) + SDL_GetError();
            return;
        }
        started_audio_ = true;
    }
    if (Mix_OpenAudio(MIXER_RATE, AUDIO_S16SYS, 1, MIXER_BUFFER_SAMPLES) != 0) {
        failure_ = std::string(failed) + Mix_GetError();
        if (started_audio_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        started_audio_ = false;
        return;
    }
    Mix_AllocateChannels(MIXER_CHANNELS);
    open_ = true;
}

MixerOutput::~MixerOutput()
{
    // The sounds go first: freeing one stops the channels that play it.
    for (auto& chunk : chunks_)
        chunk.reset();
    if (open_)
        Mix_CloseAudio();
    if (started_audio_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerOutput::load(SoundEffect effect, const std::string& path)
{
    if (!open_)
        return "no audio";
    // SDL_mixer 1.2 reads a file's first four bytes without checking that
    // it got them, and judges a folder or a shorter file by whatever was in
    // memory: such files are refused before it reads them.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return "Couldn't open " + path;
    if (status.st_size < RIFF_HEADER_BYTES)
        return path + " is too short for a WAV file";
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk)
        return Mix_GetError();
    chunks_[sound_index(effect)].reset(chunk);
    return "";
}

void MixerOutput::play(SoundEffect effect)
{
    Mix_Chunk* chunk = chunks_[sound_index(effect)].get();
    // A channel is -1 when all are busy: the sound is skipped.
    if (open_ && chunk)
        Mix_PlayChannel(-1, chunk, 0);
}
