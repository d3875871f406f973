/*
 * Turns WAV files and raw 16-bit speech into interleaved floats at mix_rate. For a file, the chunk
 * walk over the header comes first and refuses what breaks the limits, then SDL decodes the whole
 * file, the decoded length is measured again, and the bytes go through one shared converter.
 * Speech samples are already in memory, so they go straight to that converter. Failures come back
 * as false with a short phrase in error, and no state is kept between calls.
 */
#include "front/clip_file.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace front {

namespace {

// Little-endian, whatever the machine. The cast on the top byte is needed because p[3] promotes to
// int, where a value of 0x80 or more shifted by 24 would run into the sign bit.
std::uint32_t u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::string mib(std::uintmax_t bytes) { return std::to_string(bytes / (1u << 20)) + " MiB"; }

// Pours input through an SDL audio stream slice by slice, appending what comes out to out.
bool convert(SDL_AudioFormat format, int channels, int rate, const Uint8* data, std::size_t bytes, int out_channels,
             std::vector<float>& out, std::string& error) {
    // The stream takes the input's format and gives native-endian floats at mix_rate; it must be
    // freed on each way out once it exists.
    SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                                                 static_cast<Uint8>(out_channels), mix_rate);
    if (!stream) {
        error = SDL_GetError();
        return false;
    }
    // Bytes of one sample on all channels: 16-bit stereo gives 16 / 8 * 2 = 4.
    const std::size_t frame = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<std::size_t>(channels);
    // The largest whole number of frames within 64 KiB, so that no put splits a frame. With 6
    // channels of 16 bits a frame is 12 bytes and a slice 5461 * 12 = 65532.
    const std::size_t slice = std::max<std::size_t>(frame, (std::size_t{1} << 16) / frame * frame);
    // Output bytes for each input byte. 16-bit mono at 24000 Hz to mono floats gives 2 * 1 * 4 / 2
    // = 4.
    const double ratio = static_cast<double>(mix_rate) / rate * out_channels / channels * sizeof(float) /
                         (SDL_AUDIO_BITSIZE(format) / 8);
    const std::size_t start = out.size();
    // An estimate to spare reallocations; drain still resizes out when more arrives.
    out.reserve(out.size() + static_cast<std::size_t>(static_cast<double>(bytes) * ratio / sizeof(float)) + 1024);
    auto drain = [&] {
        for (int ready; (ready = SDL_AudioStreamAvailable(stream)) > 0;) {
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(ready) / sizeof(float));
            const int got = SDL_AudioStreamGet(stream, out.data() + at, ready);
            if (got < 0) return false;
            // The read may give fewer bytes than were announced. Trimming to what came keeps
            // zeroed floats from being left in the middle of the sound.
            out.resize(at + static_cast<std::size_t>(got) / sizeof(float));
            // Without this, a stream that reports data but hands over none would loop forever.
            if (got == 0) break;
        }
        return true;
    };
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes; at += slice) {
        // Cuts the last piece to whole frames: with 4-byte frames, 10 remaining bytes become 8 and
        // the odd 2 are dropped.
        const std::size_t n = std::min(slice, bytes - at) / frame * frame;
        if (n == 0) break;
        ok = SDL_AudioStreamPut(stream, data + at, static_cast<int>(n)) == 0 && drain();
    }
    // SDL's resampler keeps the last few milliseconds back for its filter, and its flush does not let
    // them out: feed it silence past the end, then cut the output to the length the input lasts.
    if (ok) {
        // A twentieth of a second plus 64 frames, 2269 frames at 44100 Hz. Unsigned 8-bit samples
        // rest at 0x80, so zeros there would be a loud step instead of silence.
        const std::vector<Uint8> silence(frame * static_cast<std::size_t>(rate / 20 + 64),
                                         format == AUDIO_U8 ? Uint8{0x80} : Uint8{0});
        ok = SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size())) == 0 &&
             SDL_AudioStreamFlush(stream) == 0 && drain();
    }
    // Read before the stream is freed, since later SDL calls may replace the message.
    if (!ok) error = SDL_GetError();
    // Length follows from the input's whole frames: 22050 frames at 44100 Hz become 24000. The min
    // below keeps a shorter result from being padded, and counting from start leaves alone what
    // out held before the call.
    const auto frames = static_cast<std::size_t>(static_cast<double>(bytes / frame) * mix_rate / rate);
    if (ok) out.resize(std::min(out.size(), start + frames * static_cast<std::size_t>(out_channels)));
    SDL_FreeAudioStream(stream);
    return ok;
}

}  // namespace

// Succeeds at the first data chunk that passes the checks and reads no further. Header fields are
// filled in along the way, so after a refusal they may be partly set.
bool read_clip_header(const std::string& path, ClipHeader& header, std::string& error) {
    std::error_code ec;
    // The real size on disk bounds every later check; the overall size the RIFF header declares is
    // not used.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > max_clip_bytes) {
        error = "is " + std::to_string(size) + " bytes, more than the " + mib(max_clip_bytes) + " a clip may have";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "is not a WAV file";
        return false;
    }
    bool have_format = false;
    int block_align = 0;
    // Offset of the next chunk's head. It is at least 64 bits wide, so adding a 32-bit length from
    // the file cannot wrap it back to an earlier place.
    std::uintmax_t at = 12;
    // A real file has a handful of chunks; a long run of tiny ones is not worth walking.
    for (int chunk = 0; chunk < 64 && at + 8 <= size; ++chunk) {
        unsigned char head[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        const std::uint32_t length = u32(head + 4);
        const std::uintmax_t payload = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char f[16];
            // Sixteen bytes are enough for the fields used here; a longer format chunk has its
            // rest skipped by the step at the loop's end.
            if (length < 16 || !in.read(reinterpret_cast<char*>(f), 16)) {
                error = "has a damaged format chunk";
                return false;
            }
            header.format_tag = u16(f);
            header.channels = u16(f + 2);
            header.rate = static_cast<int>(u32(f + 4));
            block_align = u16(f + 12);
            have_format = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!have_format) {
                error = "has its samples before its format";
                return false;
            }
            // The loop condition guarantees payload <= size, so this subtraction cannot wrap.
            if (length > size - payload) {
                error = "declares " + std::to_string(length) + " bytes of samples but holds only " +
                        std::to_string(size - payload);
                return false;
            }
            // Besides setting the limits, this keeps the divisions by channels and rate below away
            // from zero.
            if (header.channels < 1 || header.channels > 8 || header.rate < 4000 || header.rate > 192000) {
                error = "has " + std::to_string(header.channels) + " channels at " + std::to_string(header.rate) +
                        " Hz; a clip has 1 to 8 channels at 4 to 192 kHz";
                return false;
            }
            header.data_bytes = length;
            // For these tags block_align is the size of a frame: 176400 bytes at 4 a frame are
            // 44100 frames, one second at 44100 Hz. For the rest, two samples a byte gives the
            // longest the clip could be.
            const bool plain = header.format_tag == 1 || header.format_tag == 3 || header.format_tag == 6 ||
                               header.format_tag == 7 || header.format_tag == 0xFFFE;
            // Compressed formats SDL knows take at least 4 bits a sample.
            const double frames = plain && block_align > 0 ? static_cast<double>(length) / block_align
                                                           : static_cast<double>(length) * 2 / header.channels;
            header.seconds = frames / header.rate;
            if (header.seconds > max_clip_seconds) {
                error = "lasts " + std::to_string(static_cast<long long>(header.seconds)) + " s, more than the " +
                        std::to_string(static_cast<int>(max_clip_seconds)) + " s a clip may last";
                return false;
            }
            return true;
        }
        // Chunks start on even offsets, so a chunk of 5 bytes takes up 6.
        at = payload + length + (length & 1u);
    }
    // Also reached when the chunk limit runs out or a chunk head cannot be read.
    error = have_format ? "has no samples" : "has no format chunk";
    return false;
}

bool load_clip(const std::string& path, ClipSamples& out, std::string& error) {
    ClipHeader header;
    if (!read_clip_header(path, header, error)) return false;
    SDL_AudioSpec decoded;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // From here on the buffer belongs to SDL's allocator and has to go back through SDL_FreeWAV,
    // whether or not the conversion succeeds.
    if (!SDL_LoadWAV(path.c_str(), &decoded, &buffer, &length)) {
        error = std::string("cannot be decoded (") + SDL_GetError() + ")";
        return false;
    }
    // Measured again from the decoded bytes, because the header's figure is an estimate for
    // compressed formats.
    const double seconds =
        static_cast<double>(length) / (SDL_AUDIO_BITSIZE(decoded.format) / 8) / decoded.channels / decoded.freq;
    bool ok = seconds <= max_clip_seconds;
    if (!ok) error = "decodes to more than " + std::to_string(static_cast<int>(max_clip_seconds)) + " s";
    out.channels = decoded.channels == 1 ? 1 : 2;
    // Cleared only once decoding has worked; an earlier refusal leaves out as the caller had it.
    out.samples.clear();
    if (ok) {
        ok = convert(decoded.format, decoded.channels, decoded.freq, buffer, length, out.channels, out.samples, error);
        if (!ok) error = "cannot be converted (" + error + ")";
    }
    SDL_FreeWAV(buffer);
    return ok;
}

// The rate check also protects convert, which divides by rate. A count of zero succeeds with out
// empty. No limit on length is applied here.
bool resample_mono(const short* samples, std::size_t count, int rate, std::vector<float>& out, std::string& error) {
    out.clear();
    if (rate < 1000 || rate > 192000) {
        error = "a rate of " + std::to_string(rate) + " Hz";
        return false;
    }
    return convert(AUDIO_S16SYS, 1, rate, reinterpret_cast<const Uint8*>(samples), count * sizeof(short), 1, out, error);
}

}  // namespace front
