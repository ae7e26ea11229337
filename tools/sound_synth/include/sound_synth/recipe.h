// A sound recipe: what the synthesiser renders, read from a .jsonc file.
//
// A recipe is a list of layers mixed together. Each layer is one voice (a wave, an envelope,
// filters, pitch movement) played as one or more events: a single hit, a few hits at given
// times, a sequence of notes at the recipe's tempo, a seeded scatter of hits, or a continuous
// tone for loops. assets/sounds/README.md describes the file format.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

// A recipe that cannot be rendered. what() reads "FILE: FIELD: problem".
class RecipeError : public std::runtime_error {
  public:
    RecipeError(std::string file, std::string field, const std::string& problem);
    const std::string& file() const { return file_; }
    const std::string& field() const { return field_; }

  private:
    std::string file_;
    std::string field_;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { Lowpass, Highpass, Bandpass };

struct Envelope {
    double attack = 0.005;  // seconds from silence to full level
    double decay = 0.0;     // seconds from full level down to the sustain level
    double sustain = 1.0;   // level held while the event's gate is open
    double release = 0.05;  // seconds from the gate's end down to silence
};

struct Filter {
    FilterType type = FilterType::Lowpass;
    double cutoff = 1000.0;     // Hz at the event's start
    double cutoffEnd = 1000.0;  // Hz at the end of the gate; equal to cutoff for a fixed filter
    double q = 0.7071;
};

// A slow wobble: of the pitch in semitones (vibrato) or of the level as a fraction (tremolo).
struct Lfo {
    double rate = 0.0;  // Hz
    double depth = 0.0;
};

// Phase modulation by a sine at ratio × the note's frequency: bells, marimbas, soft keys.
struct Fm {
    double ratio = 0.0;
    double index = 0.0;  // radians of phase deviation at the start of the event
    double decay = 0.0;  // seconds for the index to fall to 1/e; 0 keeps it constant
};

struct Event {
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds the gate stays open; the release follows
    double freq = 440.0;  // Hz
    double gain = 1.0;
};

struct Layer {
    std::string field;  // "layers[3]", for messages
    Wave wave = Wave::Sine;
    double drive = 3.0;  // square only: how hard the soft square is pushed towards its edges
    double gain = 1.0;
    double reverbSend = 1.0;
    double detuneCents = 0.0;  // a second voice this far above, and the first as far below
    Envelope envelope;
    std::vector<Filter> filters;
    double bendSemitones = 0.0;  // pitch movement over bendTime, linear in semitones
    double bendTime = 0.0;       // seconds; 0 means over the event's gate
    bool bendEaseOut = false;    // quick at first, settling at the end
    Lfo vibrato;
    Lfo tremolo;
    Fm fm;
    std::uint64_t seed = 1;   // noise
    bool continuous = false;  // loops only: sounds across the whole loop without an envelope
    std::vector<Event> events;
};

struct Reverb {
    double mix = 0.0;  // wet level; 0 switches the reverb off
    double size = 0.5;
    double damp = 0.5;
};

struct Recipe {
    std::string file;
    int sampleRate = 22050;
    double length = 0.0;  // seconds; for loops the exact loop length
    bool loop = false;
    double peakDb = -3.0;
    std::vector<Layer> layers;
    std::vector<Filter> filters;  // on the whole mix
    Reverb reverb;
};

// Parses a recipe. fileName only labels messages. Throws RecipeError.
Recipe parseRecipe(std::string_view text, const std::string& fileName);

// Reads and parses a recipe file. Throws RecipeError (also when the file cannot be read).
Recipe loadRecipe(const std::string& path);

// Frequency of a note name such as "A4", "F#5" or "Bb3" (equal temperament, A4 = 440 Hz).
std::optional<double> noteFrequency(std::string_view name);

}  // namespace synth
