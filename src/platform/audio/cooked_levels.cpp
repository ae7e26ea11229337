/*
 * Measures sound files and keeps the results as a text table, so a clip's levels can be had later
 * without decoding it. cookSound builds an entry through measureSound; writeCookedLevels and
 * readCookedLevels take the table to text and back; matches tells whether an entry still belongs
 * to a file's bytes. Peaks are whole 32768ths and lengths are stored as bits, so the round trip is
 * exact. Kept samples are not in the table: keptSamplesOf takes them from the file. Measuring and
 * cooking fail by throwing, reading by an empty result and a reason.
 */
#include "platform/audio/cooked_levels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/audio/ogg_vorbis.h"
#include "platform/audio/wav_info.h"

namespace rt {

namespace {

// The reader wants the first line to equal this exactly, so changing it turns away every table
// written before.
constexpr std::string_view kHeader = "tinybakery sound levels 1";

// A view, not a copy: the vector must outlive it. The measuring code joins bytes low first, which
// is how a little-endian machine lays these samples out.
std::span<const std::uint8_t> asBytes(const std::vector<std::int16_t>& samples) {
    return {reinterpret_cast<const std::uint8_t*>(samples.data()),
            samples.size() * sizeof(std::int16_t)};
}

// The samples of a WAV file's data chunk, as its header bounds them.
std::span<const std::uint8_t> wavData(const WavInfo& info, std::span<const std::uint8_t> bytes) {
    // Tested before subspan, which is undefined past the end; the data size is then cut to the
    // bytes present.
    if (info.dataOffset > bytes.size()) throw std::runtime_error("its data lies past its end");
    const auto data = bytes.subspan(info.dataOffset);
    return data.first(std::min<std::size_t>(data.size(), info.dataBytes));
}

OggPcm decodedOgg(std::span<const std::uint8_t> bytes) {
    std::string why;
    auto pcm = decodeOgg(bytes, why);
    if (!pcm) throw std::runtime_error(why);
    return std::move(*pcm);
}

// One word of the table's line, moving `line` past it and the spaces after it.
std::string_view word(std::string_view& line) {
    // With no space left, find returns npos, and the min makes the rest of the line the last word.
    const auto end = std::min(line.find(' '), line.size());
    const std::string_view w = line.substr(0, end);
    line.remove_prefix(end);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return w;
}

template <typename T>
bool number(std::string_view& line, T& value, int base = 10) {
    const std::string_view w = word(line);
    // The whole word must be used up: "12x" stops at the x and is refused, and so is an empty word
    // at the end of a line.
    const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), value, base);
    return error == std::errc() && end == w.data() + w.size();
}

// Lengths are floats: their bits, so they read back exactly.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

std::uint64_t soundHash(std::span<const std::uint8_t> bytes) {
    // FNV-1a's steps over 8-byte words, each folded down so a word's high bits reach the
    // low ones (a byte at a time for the tail): every start hashes each clip it plays.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::size_t i = 0;
    // A clip of 20 bytes takes two words here and its last 4 bytes one at a time below. Words are
    // loaded in the machine's own byte order, so the stored hashes depend on it.
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        hash = (hash ^ word) * kPrime;
        hash ^= hash >> 29;
    }
    for (; i < bytes.size(); ++i) hash = (hash ^ bytes[i]) * kPrime;
    return hash ^ bytes.size();
}

bool CookedSound::matches(std::string_view name, std::span<const std::uint8_t> data) const {
    // The cheap tests come first, so the bytes are hashed only when name and size agree.
    return name == file && data.size() == bytes && soundHash(data) == hash;
}

// The same rule as keepsSamples in clip_levels.cpp. The two must change together, or an entry
// would promise samples that keptSamples does not give.
bool CookedSound::keepsSamples() const {
    return channels == 1 &&
           static_cast<float>(frames) <= kKeptSeconds * static_cast<float>(sampleRate);
}

ClipLevels CookedSound::levels() const {
    ClipLevels levels;
    levels.sampleRate = sampleRate;
    levels.blocks.reserve(blocks.size());
    for (const std::uint16_t b : blocks) {
        // Exact, since a 16-bit whole number fits a float and the divisor is a power of two: 16384
        // gives 0.5 and 32768 gives 1. The samples stay empty.
        levels.blocks.push_back(static_cast<float>(b) / 32768.0f);
        levels.peak = std::max(levels.peak, levels.blocks.back());
    }
    return levels;
}

MeasuredSound measureSound(std::string_view file, std::span<const std::uint8_t> bytes) {
    MeasuredSound measured;
    if (isOggFile(file)) {
        OggStream ogg(bytes);
        if (!ogg.ok()) throw std::runtime_error("not an Ogg Vorbis file");
        measured.seconds = ogg.seconds();
        std::string why;
        const auto pcm = ogg.decodeAll(why);
        if (!pcm) throw std::runtime_error(why);
        measured.channels = pcm->channels;
        measured.frames = pcm->samples.size() / static_cast<std::size_t>(pcm->channels);
        // Decoded Ogg is measured as 16-bit PCM, the form decodeAll's samples are viewed in.
        measured.levels = measureLevels(asBytes(pcm->samples), pcm->channels, 16, pcm->sampleRate);
    } else {
        const WavInfo info = parseWavInfo(bytes);
        measured.seconds = info.seconds();
        measured.channels = info.channels;
        const auto data = wavData(info, bytes);
        const int frameBytes = info.channels * (info.bitsPerSample / 8);
        // A header with no channels, or under 8 bits a sample, makes a frame of 0 bytes; the count
        // is then 0 instead of a division by zero.
        measured.frames = frameBytes > 0 ? data.size() / static_cast<std::size_t>(frameBytes) : 0;
        measured.levels = measureLevels(data, info.channels, info.bitsPerSample, info.sampleRate);
    }
    return measured;
}

CookedSound cookSound(std::string file, std::span<const std::uint8_t> bytes) {
    const MeasuredSound measured = measureSound(file, bytes);
    // measureLevels answers an unreadable format or a clip without frames with no blocks. That
    // becomes an error here, so every cooked entry has at least one peak.
    if (!measured.levels.known()) throw std::runtime_error("no samples the mixers can measure");
    CookedSound cooked;
    cooked.file = std::move(file);
    cooked.bytes = bytes.size();
    cooked.hash = soundHash(bytes);
    cooked.seconds = measured.seconds;
    cooked.sampleRate = measured.levels.sampleRate;
    cooked.channels = measured.channels;
    cooked.frames = measured.frames;
    for (const float b : measured.levels.blocks) {
        // A 16-bit peak of 16384 was stored as 0.5 and comes back as 16384; 8-bit peaks come out
        // as multiples of 256. The largest, 32768, still fits the unsigned 16-bit block.
        const float units = b * 32768.0f;
        // Every measured peak is a whole number of these units; anything else is a format
        // the table cannot hold exactly.
        if (units != std::floor(units) || units > 32768)
            throw std::runtime_error("a level the table cannot hold exactly");
        cooked.blocks.push_back(static_cast<std::uint16_t>(units));
    }
    return cooked;
}

std::string writeCookedLevels(const CookedLevels& table) {
    std::string text(kHeader);
    text += "\n# clip file bytes hash seconds(float bits) rate channels frames blocks peak...\n";
    // Room enough for the longest value put here: a 64-bit number has at most 20 decimal digits.
    char buffer[32];
    const auto put = [&](auto value, int base = 10) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, base).ptr;
        text += ' ';
        text.append(buffer, end);
    };
    for (const auto& [clip, sound] : table) {
        // Names go in as they are and the reader splits at spaces, so neither name may hold one.
        // The order of the fields below is the order readCookedLevels takes them in.
        text += clip;
        text += ' ';
        text += sound.file;
        put(sound.bytes);
        put(sound.hash, 16);
        put(bitsOf(sound.seconds), 16);
        put(sound.sampleRate);
        put(sound.channels);
        put(sound.frames);
        // The count goes ahead of the peaks so the reader can tell a line cut short or run on.
        put(sound.blocks.size());
        for (const std::uint16_t b : sound.blocks) put(b);
        text += '\n';
    }
    return text;
}

std::optional<CookedLevels> readCookedLevels(std::string_view text, std::string& why) {
    CookedLevels table;
    bool headed = false;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // A last line without a newline ends at the text's size, and the min keeps end + 1 from
        // going past it.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        if (!headed) {
            // The header must be the very first line; not even a comment or an empty line may
            // stand before it.
            if (line != kHeader) {
                why = "not a table of sound levels of this version";
                return std::nullopt;
            }
            headed = true;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        const std::string clip(word(line));
        CookedSound sound;
        sound.file = std::string(word(line));
        std::uint32_t secondsBits = 0;
        std::size_t count = 0;
        // Each call moves line on by one word, so the order matters, and the chain stops at the
        // first bad field. The cap on count is 1,048,576 blocks, nearly three hours of sound at
        // 0.01 seconds each.
        bool ok = !clip.empty() && !sound.file.empty() && number(line, sound.bytes) &&
                  number(line, sound.hash, 16) && number(line, secondsBits, 16) &&
                  number(line, sound.sampleRate) && number(line, sound.channels) &&
                  number(line, sound.frames) && number(line, count) && count <= 1u << 20;
        sound.seconds = floatOf(secondsBits);
        // Stops at the first missing or bad peak, so a large count on a short line costs little.
        for (std::size_t i = 0; ok && i < count; ++i) {
            std::uint16_t b = 0;
            ok = number(line, b) && b <= 32768;
            sound.blocks.push_back(b);
        }
        // Text left over means more peaks than counted. Any 32 bits can be read as a float, so a
        // length that is infinite or not a number is refused here, as is a clip listed twice.
        if (!ok || !line.empty() || sound.sampleRate <= 0 || sound.channels <= 0 ||
            !std::isfinite(sound.seconds) || table.contains(clip)) {
            why = "line " + std::to_string(lineNumber) + " is not a clip's levels";
            return std::nullopt;
        }
        table.emplace(clip, std::move(sound));
    }
    // Reached unheaded only when the text was empty, since a first line either matches the header
    // or returns.
    if (!headed) {
        why = "empty";
        return std::nullopt;
    }
    return table;
}

// Throws when the file cannot be read, but gives an empty list for a clip that is too long or not
// mono.
std::vector<std::int16_t> keptSamplesOf(std::string_view file,
                                        std::span<const std::uint8_t> bytes) {
    if (isOggFile(file)) {
        const OggPcm pcm = decodedOgg(bytes);
        return keptSamples(asBytes(pcm.samples), pcm.channels, 16, pcm.sampleRate);
    }
    const WavInfo info = parseWavInfo(bytes);
    return keptSamples(wavData(info, bytes), info.channels, info.bitsPerSample, info.sampleRate);
}

}  // namespace rt
