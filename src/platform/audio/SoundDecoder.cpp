/*
 * Turns a whole clip into samples in the device's format. decodeSound() picks the decoder by the
 * first four bytes; each decoder unpacks the file in its own rate and channel count, then hands
 * everything to convert() in one piece. Failures come back as an Error with a message, and calls
 * share no state.
 */
#include "platform/audio/SoundDecoder.h"

#include <cstring>

#include "platform/audio/OggBytes.h"

namespace sl {
namespace {

// Whole buffers at once (an audio stream holds back the resampler's last few hundred samples).
Result<std::vector<std::uint8_t>> convert(const Uint8* data, std::size_t size,
                                          SDL_AudioFormat format, Uint8 channels, int rate,
                                          const SDL_AudioSpec& to) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, channels, rate, to.format, to.channels, to.freq) < 0)
        return Error{SDL_GetError()};
    cvt.len = static_cast<int>(size);
    // SDL converts in place, so the buffer needs room for the largest intermediate size from the
    // start. Going from 16-bit mono at 22050 Hz to stereo at 44100 Hz, 1000 bytes become about
    // 4000.
    std::vector<std::uint8_t> out(size * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(out.data(), data, size);
    cvt.buf = out.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return Error{SDL_GetError()};
    // Cuts the spare room off. When the formats already match, no conversion ran and len_cvt holds
    // no result, so the input length counts.
    out.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    return out;
}

Result<std::vector<std::uint8_t>> decodeWav(std::span<const std::uint8_t> bytes,
                                            const SDL_AudioSpec& device) {
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL close the source, on failure too.
    if (!SDL_LoadWAV_RW(source, 1, &spec, &samples, &length)) return Error{SDL_GetError()};
    auto out = convert(samples, length, spec.format, spec.channels, spec.freq, device);
    // convert() has copied the samples by now; they are freed whether it succeeded or not.
    SDL_FreeWAV(samples);
    return out;
}

Result<std::vector<std::uint8_t>> decodeOgg(std::span<const std::uint8_t> bytes,
                                            const SDL_AudioSpec& device) {
    OggBytes source{bytes};
    OggVorbis_File file{};
    if (int rc = ov_open_callbacks(&source, &file, nullptr, 0, oggBytesCallbacks); rc != 0)
        return Error{rc == OV_ENOTVORBIS ? "not an Ogg Vorbis file" : "its headers cannot be read"};
    const vorbis_info* info = ov_info(&file, -1);
    // Copied out because `info` points into the decoder's own data, which ov_clear releases before
    // convert() runs.
    const auto channels = static_cast<Uint8>(info->channels);
    const auto rate = static_cast<int>(info->rate);
    std::vector<std::uint8_t> pcm;
    char buffer[4096];
    for (;;) {
        int section = 0;
        // Two-byte signed samples in the machine's byte order, which is the AUDIO_S16SYS named to
        // convert() below.
        const long n =
            ov_read(&file, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (n == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
        if (n <= 0) break;           // the end, or a break: what there is plays
        pcm.insert(pcm.end(), buffer, buffer + n);
    }
    ov_clear(&file);
    return convert(pcm.data(), pcm.size(), AUDIO_S16SYS, channels, rate, device);
}

}  // namespace

Result<std::vector<std::uint8_t>> decodeSound(std::span<const std::uint8_t> bytes,
                                              const SDL_AudioSpec& device) {
    // The size check keeps memcmp inside a clip shorter than four bytes. Whatever lacks the Ogg
    // mark goes to the WAV loader, which reports an error if it is not one.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return decodeOgg(bytes, device);
    return decodeWav(bytes, device);
}

}  // namespace sl
