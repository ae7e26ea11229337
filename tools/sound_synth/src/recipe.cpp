/*
 * Turns JSONC text into a fully checked Recipe, stopping at the first problem with a RecipeError
 * that names the field. loadRecipe hands the file's text to parseRecipe, which settles rate,
 * tempo, length and seed before any layer, because pitch limits and event times depend on them.
 * readLayer then turns each way of placing sounds (notes, scatter, continuous or plain starts)
 * into one flat list of events in seconds and Hz. Every JSON object is read through a Fields,
 * which remembers the keys asked for, so rejectUnused has to come after the last read.
 */
#include "sound_synth/recipe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace synth {

using nlohmann::json;

// The base class is initialised first, so the message is built while file and field still hold
// their text; only then are they moved into the members.
RecipeError::RecipeError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(file + ": " + field + ": " + problem),
      file_(std::move(file)),
      field_(std::move(field)) {}

namespace {

// Default stream formatting keeps six significant digits and drops trailing zeros: 0.5 stays 0.5,
// while 10473.75 reads 10473.8.
std::string formatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// One JSON object of the recipe. A field it does not know (usually a misspelling) is reported
// at once, before it can show up as a missing field; a known field that nobody read, because it
// does not apply to this kind of layer, is reported at the end.
class Fields {
  public:
    Fields(const json& value, std::string where, const std::string& file,
           std::initializer_list<std::string_view> known)
        : obj_(value), path_(std::move(where)), file_(file) {
        if (!obj_.is_object()) fail(path_.empty() ? "(recipe)" : path_, "must be an object");
        for (const auto& item : obj_.items()) {
            if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
                fail(path(item.key()), "unknown field");
            }
        }
    }

    // Builds the dotted name used in messages, such as "layers[0].envelope.attack". At the top
    // level the key stands alone.
    std::string path(const std::string& key) const {
        return path_.empty() ? key : path_ + "." + key;
    }
    const std::string& file() const { return file_; }

    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw RecipeError(file_, field, problem);
    }

    // Marks the key as read even when it is absent, which does no harm because rejectUnused walks
    // only the keys the object really has.
    const json* get(const std::string& key) {
        used_.insert(key);
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }

    // Does not mark the key as read: a field that is only tested with has() is still reported by
    // rejectUnused unless a getter follows.
    bool has(const std::string& key) const { return obj_.contains(key); }

    // The range applies to a value written in the recipe; the fallback is returned unchecked.
    double number(const std::string& key, double fallback, double lo, double hi) {
        const json* v = get(key);
        if (!v) return fallback;
        return checkedNumber(*v, path(key), lo, hi);
    }

    double requiredNumber(const std::string& key, double lo, double hi) {
        if (!has(key)) fail(path(key), "is required");
        return number(key, 0.0, lo, hi);
    }

    // Both bounds are inclusive. It takes the value itself rather than a key so that elements of
    // an array, such as the entries of "start", can be checked under their own name.
    double checkedNumber(const json& v, const std::string& field, double lo, double hi) const {
        if (!v.is_number()) fail(field, "must be a number");
        double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            fail(field, "must be between " + formatNumber(lo) + " and " + formatNumber(hi) +
                            " (got " + formatNumber(d) + ")");
        }
        return d;
    }

    bool boolean(const std::string& key, bool fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_boolean()) fail(path(key), "must be true or false");
        return v->get<bool>();
    }

    std::string string(const std::string& key, const std::string& fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_string()) fail(path(key), "must be a string");
        return v->get<std::string>();
    }

    // Only integers pass, so 5.0 is refused. Values from 2^63 up turn negative in the signed
    // comparison and are refused as well, which leaves 0 to 2^63 - 1.
    std::uint64_t seed(const std::string& key, std::uint64_t fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_number_integer() || v->get<std::int64_t>() < 0) {
            fail(path(key), "must be a whole number of 0 or more");
        }
        return v->get<std::uint64_t>();
    }

    // Catches fields that are spelt correctly but belong to another kind of layer. For example,
    // "gate" is read only for notes, so on a scatter layer it ends up here.
    void rejectUnused() const {
        for (const auto& item : obj_.items()) {
            if (!used_.count(item.key())) fail(path(item.key()), "does not apply here");
        }
    }

  private:
    // The JSON value and the file name are held by reference, so both must outlive this object.
    const json& obj_;
    std::string path_;
    const std::string& file_;
    std::set<std::string> used_;
};

// Pitch of a layer given as "freq" (Hz) or "note" (a name), or of its end as "freq_end" /
// "note_end".
std::optional<double> readPitch(Fields& f, const std::string& freqKey, const std::string& noteKey,
                                double nyquist) {
    // Returns nothing when neither key is given, leaving the caller to choose a default or insist
    // on a pitch. Naming both keys is an error, since neither would have a reason to win.
    if (f.has(freqKey) && f.has(noteKey)) {
        f.fail(f.path(noteKey), "give " + freqKey + " or " + noteKey + ", not both");
    }
    if (f.has(freqKey)) return f.number(freqKey, 0.0, 10.0, nyquist);
    if (f.has(noteKey)) {
        std::string name = f.string(noteKey, "");
        auto hz = noteFrequency(name);
        if (!hz) f.fail(f.path(noteKey), "'" + name + "' is not a note such as C4, F#5 or Bb3");
        if (*hz >= nyquist) f.fail(f.path(noteKey), "'" + name + "' is too high for the rate");
        return hz;
    }
    return std::nullopt;
}

Filter readFilter(const json& value, const std::string& field, const std::string& file,
                  double nyquist) {
    Fields f(value, field, file, {"type", "cutoff", "cutoff_end", "q"});
    Filter filter;
    std::string type = f.string("type", "");
    if (type == "lowpass") {
        filter.type = FilterType::Lowpass;
    } else if (type == "highpass") {
        filter.type = FilterType::Highpass;
    } else if (type == "bandpass") {
        filter.type = FilterType::Bandpass;
    } else {
        f.fail(f.path("type"), type.empty()
                                   ? "is required (lowpass, highpass or bandpass)"
                                   : "'" + type + "' is not lowpass, highpass or bandpass");
    }
    // Cutoffs stop at 95% of half the sample rate: 10473.75 Hz at a rate of 22050.
    double top = nyquist * 0.95;
    filter.cutoff = f.requiredNumber("cutoff", 10.0, top);
    // Without an end value the cutoff stays put. The check for continuous layers relies on this,
    // as it compares the two numbers to detect a sweep.
    filter.cutoffEnd = f.number("cutoff_end", filter.cutoff, 10.0, top);
    filter.q = f.number("q", filter.q, 0.1, 20.0);
    f.rejectUnused();
    return filter;
}

// "filter" is one filter or an array of filters applied in order.
std::vector<Filter> readFilters(Fields& f, double nyquist) {
    std::vector<Filter> filters;
    const json* v = f.get("filter");
    if (!v) return filters;
    if (v->is_array()) {
        for (std::size_t i = 0; i < v->size(); ++i) {
            filters.push_back(readFilter((*v)[i], f.path("filter") + "[" + std::to_string(i) + "]",
                                         f.file(), nyquist));
        }
    } else {
        filters.push_back(readFilter(*v, f.path("filter"), f.file(), nyquist));
    }
    return filters;
}

// An absent object gives rate and depth 0, but one that is present must give both. The caller sets
// the limits because depth means semitones for vibrato and a fraction for tremolo.
Lfo readLfo(Fields& parent, const std::string& key, double maxRate, double maxDepth) {
    Lfo lfo;
    const json* v = parent.get(key);
    if (!v) return lfo;
    Fields f(*v, parent.path(key), parent.file(), {"rate", "depth"});
    lfo.rate = f.requiredNumber("rate", 0.01, maxRate);
    lfo.depth = f.requiredNumber("depth", 0.0, maxDepth);
    f.rejectUnused();
    return lfo;
}

// One note of a sequence: a duration in beats and zero (a rest) or more pitches.
struct SeqNote {
    double beats = 1.0;
    // Empty for a rest, which produces no event but still moves the beat on.
    std::vector<double> freqs;
    double velocity = 1.0;
};

// Reads a plain number or one fraction, and serves velocities as well as beats. "3/2" gives 1.5;
// "1x", "3/0" and "1/2/4" give nothing, because each part must be used up completely and the
// divisor must not be 0. Text that std::stod throws on also gives nothing.
std::optional<double> parseBeats(const std::string& text) {
    try {
        std::size_t used = 0;
        auto slash = text.find('/');
        if (slash == std::string::npos) {
            double v = std::stod(text, &used);
            if (used != text.size()) return std::nullopt;
            return v;
        }
        std::string top = text.substr(0, slash);
        std::string bottom = text.substr(slash + 1);
        double a = std::stod(top, &used);
        if (used != top.size()) return std::nullopt;
        double b = std::stod(bottom, &used);
        if (used != bottom.size() || b == 0.0) return std::nullopt;
        return a / b;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Notes are written "PITCH:BEATS@VELOCITY", separated by spaces: "C5:1/2 E5+G5:1@0.6 r:2".
// PITCH is a note, notes joined by "+" (a chord), "r" or "-" (a rest) or "x" (a hit at the
// layer's own pitch, for drums). BEATS defaults to 1 and VELOCITY to 1; "|" marks bars and
// is ignored. A layer without its own pitch hits at 440 Hz.
std::vector<SeqNote> parseNotes(const std::string& text, double basePitch, const Fields& f,
                                const std::string& field, double nyquist) {
    std::vector<SeqNote> notes;
    std::istringstream in(text);
    std::string token;
    int index = 0;
    while (in >> token) {
        if (token == "|") continue;
        // Bars were skipped above, so the number in a message counts notes and rests only.
        ++index;
        // fail() throws, so the code after a call to bad() runs only when the check passed; the
        // dereferences below depend on that.
        auto bad = [&](const std::string& why) {
            f.fail(field, "note " + std::to_string(index) + " '" + token + "': " + why);
        };
        SeqNote note;
        std::string pitch = token;
        if (auto at = pitch.find('@'); at != std::string::npos) {
            auto vel = parseBeats(pitch.substr(at + 1));
            if (!vel || *vel < 0.0 || *vel > 1.0) bad("velocity must be between 0 and 1");
            note.velocity = *vel;
            pitch.erase(at);
        }
        if (auto colon = pitch.find(':'); colon != std::string::npos) {
            auto beats = parseBeats(pitch.substr(colon + 1));
            if (!beats || *beats <= 0.0 || *beats > 64.0)
                bad("beats must be a number such as 1 or 3/2");
            note.beats = *beats;
            pitch.erase(colon);
        }
        if (pitch == "r" || pitch == "-") {
            notes.push_back(note);
            continue;
        }
        if (pitch == "x") {
            note.freqs.push_back(basePitch);
            notes.push_back(note);
            continue;
        }
        std::size_t from = 0;
        // The comparison includes the end of the text so that "C5+" makes one more pass with an
        // empty name, which noteFrequency refuses. With a plain less-than, the dangling plus would
        // be accepted silently, and so would a token with no pitch, such as ":1".
        while (from <= pitch.size()) {
            auto plus = pitch.find('+', from);
            std::string name =
                pitch.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
            auto hz = noteFrequency(name);
            if (!hz) bad("'" + name + "' is not a note such as C4, F#5 or Bb3");
            if (*hz >= nyquist) bad("'" + name + "' is too high for the rate");
            note.freqs.push_back(*hz);
            if (plus == std::string::npos) break;
            from = plus + 1;
        }
        notes.push_back(note);
    }
    // Reached with blank text or nothing but bars. Rests count as notes here.
    if (notes.empty()) f.fail(field, "has no notes");
    return notes;
}

// A small deterministic generator for scattered events (splitmix64).
class Scatter {
  public:
    explicit Scatter(std::uint64_t seed) : state_(seed) {}
    // Returns a value from 0 up to but not including 1: the top 53 bits, as many as a double holds
    // exactly, are scaled by 2^-53. The state advances by a fixed step on each call, so a seed
    // always gives the same sequence.
    double uniform() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }

  private:
    std::uint64_t state_;
};

// The recipe-wide settings a layer needs to place its events. When loop is true, length is set,
// because parseRecipe refuses a loop without one before it reads any layer.
struct RecipeTiming {
    std::optional<double> tempo;   // beats per minute
    std::optional<double> length;  // seconds, when the recipe gives it
    bool loop = false;
};

Layer readLayer(const json& value, std::size_t index, const RecipeTiming& timing,
                std::uint64_t baseSeed, int rate, const std::string& file) {
    const double nyquist = rate / 2.0;
    Layer layer;
    layer.field = "layers[" + std::to_string(index) + "]";
    // This list joins the fields of all kinds of layer. Whether a field suits this layer is
    // decided by the branches below and by rejectUnused at the end.
    Fields f(
        value, layer.field, file,
        {"wave",     "softness",  "gain",      "reverb",     "detune", "seed",       "filter",
         "vibrato",  "tremolo",   "envelope",  "fm",         "freq",   "note",       "freq_end",
         "note_end", "bend",      "bend_time", "bend_shape", "notes",  "start_beat", "gate",
         "repeat",   "transpose", "scatter",   "continuous", "start",  "length"});

    std::string wave = f.string("wave", "");
    if (wave == "sine") {
        layer.wave = Wave::Sine;
    } else if (wave == "triangle") {
        layer.wave = Wave::Triangle;
    } else if (wave == "square") {
        layer.wave = Wave::Square;
    } else if (wave == "saw") {
        layer.wave = Wave::Saw;
    } else if (wave == "noise") {
        layer.wave = Wave::Noise;
    } else {
        f.fail(f.path("wave"), wave.empty()
                                   ? "is required (sine, triangle, square, saw or noise)"
                                   : "'" + wave + "' is not sine, triangle, square, saw or noise");
    }
    if (f.has("softness")) {
        if (layer.wave != Wave::Square) f.fail(f.path("softness"), "only a square has softness");
        // Softness is the inverse of drive: 0.02 gives 50 and 1.0 gives 1. The lower limit keeps
        // the division away from zero.
        layer.drive = 1.0 / f.number("softness", 0.33, 0.02, 1.0);
    }
    layer.gain = f.number("gain", 1.0, 0.0, 4.0);
    layer.reverbSend = f.number("reverb", 1.0, 0.0, 1.0);
    layer.detuneCents = f.number("detune", 0.0, 0.0, 100.0);
    // Gives each layer its own default seed, so that noise layers do not repeat one another: with
    // base seed 1, the first two layers get 1001 and 1002. Moving a layer within the recipe
    // therefore changes its default seed.
    layer.seed = f.seed("seed", baseSeed * 1000 + index + 1);
    layer.filters = readFilters(f, nyquist);
    layer.vibrato = readLfo(f, "vibrato", 30.0, 12.0);
    layer.tremolo = readLfo(f, "tremolo", 40.0, 1.0);
    if (const json* v = f.get("envelope")) {
        Fields e(*v, f.path("envelope"), file, {"attack", "decay", "sustain", "release"});
        layer.envelope.attack = e.number("attack", layer.envelope.attack, 0.0, 10.0);
        layer.envelope.decay = e.number("decay", layer.envelope.decay, 0.0, 10.0);
        layer.envelope.sustain = e.number("sustain", layer.envelope.sustain, 0.0, 1.0);
        layer.envelope.release = e.number("release", layer.envelope.release, 0.0, 10.0);
        e.rejectUnused();
    }
    // A sound that jumps from silence to full level clicks; a millisecond is enough to avoid it.
    layer.envelope.attack = std::max(layer.envelope.attack, 0.001);
    // The same floor applies to the release, so an envelope written with 0, or a default changed
    // to 0, still fades over a millisecond.
    layer.envelope.release = std::max(layer.envelope.release, 0.001);
    if (const json* v = f.get("fm")) {
        Fields m(*v, f.path("fm"), file, {"ratio", "index", "decay"});
        layer.fm.ratio = m.requiredNumber("ratio", 0.01, 32.0);
        layer.fm.index = m.requiredNumber("index", 0.0, 20.0);
        layer.fm.decay = m.number("decay", 0.0, 0.0, 10.0);
        m.rejectUnused();
    }

    std::optional<double> pitch = readPitch(f, "freq", "note", nyquist);
    std::optional<double> pitchEnd = readPitch(f, "freq_end", "note_end", nyquist);
    if (pitchEnd && f.has("bend")) f.fail(f.path("bend"), "give bend or an end pitch, not both");
    if (pitchEnd && !pitch)
        f.fail(f.path(f.has("freq_end") ? "freq_end" : "note_end"), "needs a start pitch");
    // An end pitch becomes a bend in semitones: 440 to 880 Hz gives 12, and 880 to 440 gives -12.
    if (pitchEnd) layer.bendSemitones = 12.0 * std::log2(*pitchEnd / *pitch);
    // With an end pitch there can be no "bend" field, as checked above, so the derived value comes
    // back as the fallback and is not held to the 48-semitone limits.
    layer.bendSemitones = f.number("bend", layer.bendSemitones, -48.0, 48.0);
    layer.bendTime = f.number("bend_time", 0.0, 0.0, 10.0);
    std::string shape = f.string("bend_shape", "linear");
    if (shape == "out") {
        layer.bendEaseOut = true;
    } else if (shape != "linear") {
        f.fail(f.path("bend_shape"), "'" + shape + "' is not linear or out");
    }

    // Counts presence, not value, so "continuous": false counts too and is refused in its own
    // branch. A count of 0 means plain hits, the last branch.
    const int placements = int(f.has("notes")) + int(f.has("scatter")) + int(f.has("continuous"));
    if (placements > 1) f.fail(layer.field, "give only one of notes, scatter and continuous");
    const double defaultPitch = 440.0;

    if (f.has("notes")) {
        std::string field = f.path("notes");
        if (!timing.tempo) f.fail(field, "notes need the recipe's tempo");
        for (const char* key : {"start", "length"}) {
            if (f.has(key))
                f.fail(f.path(key), "a layer of notes takes start_beat and gate instead");
        }
        if (pitchEnd) f.fail(field, "notes bend with bend, not with an end pitch");
        // Seconds per beat: 0.5 at tempo 120.
        const double spb = 60.0 / *timing.tempo;
        const double startBeat = f.number("start_beat", 0.0, 0.0, 4096.0);
        const double gate = f.number("gate", 0.85, 0.05, 1.0);
        // The fraction is cut off, so 2.9 plays the notes twice.
        const int repeat = static_cast<int>(f.number("repeat", 1.0, 1.0, 256.0));
        // Semitones become a frequency ratio: 12 gives 2 and -12 gives 0.5.
        const double transpose = std::exp2(f.number("transpose", 0.0, -48.0, 48.0) / 12.0);
        // One string of notes, or a list of strings (one per line of music) read as one.
        const json* v = f.get("notes");
        std::string text;
        if (v->is_string()) {
            text = v->get<std::string>();
        } else if (v->is_array()) {
            for (const json& line : *v) {
                if (!line.is_string())
                    f.fail(field, "must be strings of notes such as \"C5:1 E5:1/2\"");
                // The added space keeps the last note of one line from running into the first note
                // of the next.
                text += line.get<std::string>() + " ";
            }
        } else {
            f.fail(field, "must be a string of notes such as \"C5:1 E5:1/2\"");
        }
        auto notes = parseNotes(text, pitch.value_or(defaultPitch), f, field, nyquist);
        double beat = startBeat;
        for (int r = 0; r < repeat; ++r) {
            // At tempo 120 with gate 0.85, "C5:1/2 E5:1" gives C5 at 0 s for 0.2125 s and E5 at
            // 0.25 s for 0.425 s; a repeat would start at beat 1.5, or 0.75 s. The notes of a
            // chord share one start, since the beat moves only after all of them.
            for (const SeqNote& n : notes) {
                for (double hz : n.freqs) {
                    // parseNotes checked the pitches as written, so the limit has to be tested
                    // again after transposing.
                    if (hz * transpose >= nyquist)
                        f.fail(field, "a transposed note is too high for the rate");
                    layer.events.push_back(
                        {beat * spb, n.beats * spb * gate, hz * transpose, n.velocity});
                }
                beat += n.beats;
            }
        }
        // Rests count towards the end as well. With a loop of 8 s at tempo 120, notes that run to
        // beat 17 end at 8.5 s and are refused. The small margin absorbs rounding from beats such
        // as 1/3. Only loops are held to this; other sounds may run past their length.
        if (timing.loop && timing.length && beat * spb > *timing.length + 1e-9) {
            f.fail(field, "the notes run to beat " + formatNumber(beat) +
                              ", past the loop's end at beat " +
                              formatNumber(*timing.length / spb));
        }
    } else if (f.has("scatter")) {
        Fields s(*f.get("scatter"), f.path("scatter"), file,
                 {"count", "from", "to", "spread", "gain_spread", "seed"});
        // The length of each hit is a field of the layer, not of the scatter object.
        const double length = f.requiredNumber("length", 0.001, 60.0);
        const int count = static_cast<int>(s.requiredNumber("count", 1.0, 2000.0));
        const double from = s.number("from", 0.0, 0.0, 600.0);
        if (!s.has("to") && !timing.length)
            s.fail(s.path("to"), "is required when the recipe has no length");
        // The lower limit is "from", so a written "to" cannot lie before it.
        const double to = s.number("to", timing.length.value_or(0.0), from, 600.0);
        const double spread = s.number("spread", 0.0, 0.0, 24.0);
        const double gainSpread = s.number("gain_spread", 0.0, 0.0, 1.0);
        // Without a seed of its own, the scatter follows the layer's seed.
        Scatter rng(s.seed("seed", layer.seed));
        s.rejectUnused();
        for (int i = 0; i < count; ++i) {
            // Each hit draws time, pitch and level in this order. Changing the order or number of
            // draws would alter every recipe that uses scatter, even with its seed unchanged. With
            // a spread of 12, a draw of 0.75 raises the pitch by 6 semitones, from 440 to about
            // 622 Hz.
            double t = from + (to - from) * rng.uniform();
            double hz = pitch.value_or(defaultPitch) *
                        std::exp2(spread * (2.0 * rng.uniform() - 1.0) / 12.0);
            double gain = 1.0 - gainSpread * rng.uniform();
            // A pitch that the spread carries too high is capped rather than refused, because it
            // comes from a random draw and not from a value in the recipe.
            layer.events.push_back({t, length, std::min(hz, nyquist * 0.95), gain});
        }
    } else if (f.has("continuous")) {
        if (!f.boolean("continuous", false)) f.fail(f.path("continuous"), "can only be true");
        // Has to stay ahead of the event below, which reads the length without a check and can do
        // so only because a loop has one.
        if (!timing.loop) f.fail(f.path("continuous"), "only a loop can have a continuous layer");
        // Several of these would be caught by rejectUnused anyway, but vibrato and the pitch
        // fields have already been read by now and would pass it.
        for (const char* key : {"start", "length", "bend", "freq_end", "note_end", "vibrato"}) {
            if (f.has(key)) f.fail(f.path(key), "a continuous layer cannot have it");
        }
        for (const Filter& filter : layer.filters) {
            if (filter.cutoffEnd != filter.cutoff)
                f.fail(f.path("filter"), "a continuous layer cannot sweep its filter");
        }
        if (!pitch && layer.wave != Wave::Noise) f.fail(f.path("freq"), "is required");
        layer.continuous = true;
        layer.events.push_back({0.0, *timing.length, pitch.value_or(defaultPitch), 1.0});
    } else {
        const double length = f.requiredNumber("length", 0.001, 60.0);
        std::vector<double> starts;
        if (const json* v = f.get("start")) {
            if (v->is_array()) {
                if (v->empty()) f.fail(f.path("start"), "is an empty list");
                for (std::size_t i = 0; i < v->size(); ++i) {
                    starts.push_back(f.checkedNumber(
                        (*v)[i], f.path("start") + "[" + std::to_string(i) + "]", 0.0, 600.0));
                }
            } else {
                starts.push_back(f.checkedNumber(*v, f.path("start"), 0.0, 600.0));
            }
        } else {
            starts.push_back(0.0);
        }
        // One event per start time, all sharing the same length and pitch.
        for (double t : starts)
            layer.events.push_back({t, length, pitch.value_or(defaultPitch), 1.0});
    }

    // Only the start has to lie before the end; an event may ring past it. A start exactly at the
    // length is refused too.
    if (timing.length) {
        for (const Event& e : layer.events) {
            if (e.start >= *timing.length) {
                f.fail(layer.field, "an event starts at " + formatNumber(e.start) +
                                        " s, after the end at " + formatNumber(*timing.length) +
                                        " s");
            }
        }
    }
    // Runs after every branch has read what it uses, so whatever is left over does not fit this
    // kind of layer.
    f.rejectUnused();
    return layer;
}

}  // namespace

// Accepts a capital letter, at most one "#" or "b", and a single-digit octave that may be
// negative; "C10" and "c4" give nothing. "A4" is 12 * 5 + 9 = 69, which gives 440 Hz, and "Bb3" is
// 12 * 4 + 10 = 58, about 233.1 Hz. "Cb4" falls to 59, the same as "B3", because octaves change at
// C.
std::optional<double> noteFrequency(std::string_view name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    bool negative = i < name.size() && name[i] == '-';
    if (negative) ++i;
    // The length test comes first and guards the indexing: for "C#" the position is already at the
    // end of the name.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    int octave = (name[i] - '0') * (negative ? -1 : 1);
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

Recipe parseRecipe(std::string_view text, const std::string& fileName) {
    json doc;
    try {
        // The last two arguments keep exceptions on and let the parser skip comments.
        doc = json::parse(text, nullptr, true, true);
    } catch (const json::parse_error& e) {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Drops the library's own prefix; if the phrase is not found, the whole message is kept.
        if (auto cut = what.find("syntax error"); cut != std::string::npos) what = what.substr(cut);
        throw RecipeError(
            fileName, "line " + std::to_string(line) + ", column " + std::to_string(column), what);
    }

    Recipe recipe;
    recipe.file = fileName;
    Fields f(doc, "", fileName,
             {"rate", "loop", "peak_db", "tempo", "length", "beats", "seed", "filter", "reverb",
              "layers"});
    const json* rate = f.get("rate");
    if (rate) {
        if (!rate->is_number_integer() ||
            (rate->get<int>() != 22050 && rate->get<int>() != 44100)) {
            f.fail("rate", "must be 22050 or 44100");
        }
        recipe.sampleRate = rate->get<int>();
    }
    const double nyquist = recipe.sampleRate / 2.0;
    recipe.loop = f.boolean("loop", false);
    recipe.peakDb = f.number("peak_db", recipe.peakDb, -30.0, -0.5);

    RecipeTiming timing;
    timing.loop = recipe.loop;
    if (f.has("tempo")) timing.tempo = f.number("tempo", 0.0, 20.0, 1200.0);
    if (f.has("length") && f.has("beats")) f.fail("beats", "give length or beats, not both");
    if (f.has("length")) timing.length = f.number("length", 0.0, 0.01, 120.0);
    if (f.has("beats")) {
        if (!timing.tempo) f.fail("beats", "needs the recipe's tempo");
        // Beats become seconds: 16 beats at tempo 120 make 8 s. The limit that follows is the one
        // "length" has, needed because 1024 beats at tempo 20 would last 3072 s.
        timing.length = f.number("beats", 0.0, 1.0, 1024.0) * 60.0 / *timing.tempo;
        if (*timing.length > 120.0) f.fail("beats", "makes the sound longer than 120 s");
    }
    if (recipe.loop && !timing.length)
        f.fail("length", "a loop needs its length (or beats and tempo)");
    // 0 records that the recipe gave no length; the layers get the optional instead, which keeps
    // the two cases apart.
    recipe.length = timing.length.value_or(0.0);

    const std::uint64_t baseSeed = f.seed("seed", 1);
    recipe.filters = readFilters(f, nyquist);
    if (const json* v = f.get("reverb")) {
        Fields r(*v, "reverb", fileName, {"mix", "size", "damp"});
        recipe.reverb.mix = r.requiredNumber("mix", 0.0, 1.0);
        recipe.reverb.size = r.number("size", recipe.reverb.size, 0.0, 1.0);
        recipe.reverb.damp = r.number("damp", recipe.reverb.damp, 0.0, 1.0);
        r.rejectUnused();
    }
    const json* layers = f.get("layers");
    if (!layers) f.fail("layers", "is required");
    if (!layers->is_array() || layers->empty())
        f.fail("layers", "must be a list of at least one layer");
    for (std::size_t i = 0; i < layers->size(); ++i) {
        recipe.layers.push_back(
            readLayer((*layers)[i], i, timing, baseSeed, recipe.sampleRate, fileName));
    }
    f.rejectUnused();
    return recipe;
}

Recipe loadRecipe(const std::string& path) {
    // Binary mode passes line endings through unchanged, so byte positions in parse errors match
    // the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(path, "(file)", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parseRecipe(text.str(), path);
}

}  // namespace synth
