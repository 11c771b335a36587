/*
 * Validates and reads PCM WAV files. CheckWavLayout walks the RIFF chunks of the bytes at hand,
 * possibly only the head of a file of known size. It answers Ok with format and data position, Bad
 * with a reason, or NeedMore when a chunk header or the format body lies past those bytes.
 * ParseWav checks a whole file, where NeedMore cannot arise because every chunk reached ends
 * within riffEnd and so within the bytes, then copies out the data chunk.
 */
#include "equipment/sound_wav.h"

namespace {

// The caller keeps the read inside b, as CheckWavLayout does by testing chunk headers and the
// format body against head's size first.
uint32_t Le32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t Le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

TWavCheck Fail(std::string& error, std::string why) {
    error = std::move(why);
    return TWavCheck::Bad;
}

// Bytes outside printable ASCII become '?', so a damaged id puts no control bytes into the
// message.
std::string ChunkName(std::string_view id) {
    std::string name;
    for (char c : id) name += c >= ' ' && c <= '~' ? c : '?';
    return "'" + name + "'";
}

} // namespace

TWavCheck CheckWavLayout(std::string_view head, uint64_t fileSize, TWavLayout& layout,
                         std::string& error) {
    // Cleared first so a failed check leaves no stale fields.
    layout = TWavLayout{};
    if (fileSize < 12 || head.size() < 12 || head.substr(0, 4) != "RIFF" ||
        head.substr(8, 4) != "WAVE")
        return Fail(error, "not a RIFF WAVE file");
    // Bytes after the RIFF chunk are not the sound's; a RIFF chunk longer than the file
    // is a file cut short.
    const uint64_t riffEnd = uint64_t(Le32(head, 4)) + 8;
    if (riffEnd > fileSize)
        return Fail(error, "cut short: the header says " + std::to_string(riffEnd) +
                               " bytes, the file holds " + std::to_string(fileSize));
    bool haveFormat = false;
    bool haveData = false;
    uint16_t blockAlign = 0;
    uint32_t byteRate = 0;
    uint64_t dataSize = 0;
    // Chunks follow one another, each padded to an even length.
    for (uint64_t at = 12; at + 8 <= riffEnd && !(haveFormat && haveData);) {
        if (at + 8 > head.size()) return TWavCheck::NeedMore;
        const std::string_view id = head.substr(static_cast<size_t>(at), 4);
        const uint64_t size = Le32(head, static_cast<size_t>(at) + 4);
        const uint64_t body = at + 8;
        if (size > riffEnd - body) {
            if (id == "data")
                return Fail(error, "cut short: the data chunk says " + std::to_string(size) +
                                       " bytes, the file holds " + std::to_string(riffEnd - body));
            return Fail(error, "chunk " + ChunkName(id) + " runs past the end of the file");
        }
        if (id == "fmt ") {
            if (size < 16) return Fail(error, "format chunk too short");
            // The format body must lie in head; the data body need not, which is why a head of a
            // few kilobytes suffices.
            if (body + size > head.size()) return TWavCheck::NeedMore;
            const size_t f = static_cast<size_t>(body);
            uint16_t encoding = Le16(head, f);
            // The extensible form names its encoding in the first bytes of a GUID.
            if (encoding == 0xFFFE && size >= 40) encoding = Le16(head, f + 24);
            if (encoding != 1) return Fail(error, "not PCM");
            layout.Channels = Le16(head, f + 2);
            layout.SampleRate = static_cast<int32_t>(Le32(head, f + 4));
            byteRate = Le32(head, f + 8);
            blockAlign = Le16(head, f + 12);
            layout.BitsPerSample = Le16(head, f + 14);
            haveFormat = true;
        } else if (id == "data") {
            layout.DataOffset = body;
            dataSize = size;
            haveData = true;
        }
        // An odd size skips one pad byte: a 3-byte chunk at 12 has its body at 20 and the next
        // chunk at 24.
        at = body + size + (size & 1);
    }
    if (!haveFormat) return Fail(error, "no format chunk");
    if (layout.Channels != 1 && layout.Channels != 2) return Fail(error, "not mono or stereo");
    if (layout.BitsPerSample != 8 && layout.BitsPerSample != 16)
        return Fail(error, "not 8 or 16 bits per sample");
    if (layout.SampleRate < 1000 || layout.SampleRate > 192000)
        return Fail(error, "sample rate out of range");
    // Stereo 16-bit gives 4-byte frames, so blockAlign must be 4 and, at 44100 Hz, byteRate
    // 176400.
    const uint32_t frame = static_cast<uint32_t>(layout.Channels * layout.BitsPerSample / 8);
    if (blockAlign != frame)
        return Fail(error, "the format says " + std::to_string(blockAlign) +
                               " bytes a frame, its channels and sample size " +
                               std::to_string(frame));
    if (byteRate != frame * static_cast<uint32_t>(layout.SampleRate))
        return Fail(error, "the format says " + std::to_string(byteRate) +
                               " bytes a second, its rate " +
                               std::to_string(frame * static_cast<uint32_t>(layout.SampleRate)));
    // A walk that met no data chunk also ends here with dataSize 0.
    if (dataSize == 0) return Fail(error, "no sample data");
    // Sample data comes in whole frames: a part of one says the data chunk's size is
    // not the samples' (a header damaged to "3 bytes" before seconds of sound).
    const std::string holds = "the data chunk holds " + std::to_string(dataSize) +
                              (dataSize == 1 ? " byte, " : " bytes, ");
    if (dataSize < frame)
        return Fail(error, holds + "less than one " + std::to_string(frame) + "-byte frame");
    // 10 bytes of 4-byte frames fail here.
    if (dataSize % frame != 0)
        return Fail(error, holds + "no whole number of " + std::to_string(frame) + "-byte frames");
    layout.DataBytes = dataSize;
    return TWavCheck::Ok;
}

bool ParseWav(std::string_view bytes, TWavSound& sound, std::string& error) {
    sound = TWavSound{};
    TWavLayout layout;
    // The whole file serves as head, so the check ends Ok or Bad, and an Ok layout's samples lie
    // inside bytes.
    if (CheckWavLayout(bytes, bytes.size(), layout, error) != TWavCheck::Ok) return false;
    sound.Channels = layout.Channels;
    sound.BitsPerSample = layout.BitsPerSample;
    sound.SampleRate = layout.SampleRate;
    sound.Samples.assign(bytes.substr(static_cast<size_t>(layout.DataOffset),
                                      static_cast<size_t>(layout.DataBytes)));
    return true;
}
