#pragma once
// Reading a sound clip file (WAV) into float samples at the mixing rate, within limits: a file is at
// most max_clip_bytes, at most max_clip_seconds long, 1 to 8 channels at 4 to 192 kHz, and its header
// declares no more sample data than the file holds. The header is checked before anything is decoded,
// so a hostile or damaged file costs a few bytes of reading, not its declared size in memory. The
// conversion (rate and channels) is SDL's own stream converter, fed in slices.
#include <cstdint>
#include <string>
#include <vector>

namespace front {

constexpr int mix_rate = 48000;
constexpr std::uintmax_t max_clip_bytes = 8u << 20;
constexpr double max_clip_seconds = 60;

// What a WAV header says, once it has been found consistent with the file.
struct ClipHeader {
    int channels = 0;
    int rate = 0;
    int format_tag = 0;     // 1 PCM, 3 float, 0xFFFE extensible, others as SDL decodes them
    std::uint32_t data_bytes = 0;
    double seconds = 0;     // exact for PCM and float, an upper bound for compressed formats
};

// Reads and checks the header of path; on a refusal returns false with error saying why, in words a
// content author can act on.
bool read_clip_header(const std::string& path, ClipHeader& header, std::string& error);

struct ClipSamples {
    int channels = 0;            // 1 (mono clips) or 2; interleaved
    std::vector<float> samples;  // at mix_rate
    std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// The whole clip at mix_rate, mono kept mono and anything else mixed to stereo. Refuses what
// read_clip_header refuses and what SDL cannot decode.
bool load_clip(const std::string& path, ClipSamples& out, std::string& error);

// Converts mono 16-bit samples at rate to floats at mix_rate with SDL's stream converter (speech).
bool resample_mono(const short* samples, std::size_t count, int rate, std::vector<float>& out, std::string& error);

}  // namespace front
