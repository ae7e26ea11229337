// The game's sounds: the index covers every name the game plays, every recipe renders to a
// soft, audible, peak-normalised clip, loops join without a click, and a broken recipe says
// which file and which field are wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/ogg_vorbis.h"
#include "sound_synth/loudness.h"
#include "sound_synth/recipe.h"
#include "sound_synth/synth.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSoundsDir = fs::path(TB_SOURCE_DIR) / "assets" / "sounds";

// One row of sounds.jsonc. loop and music default to false because an entry may leave them out.
struct IndexEntry {
    std::string name;
    std::string clip;
    bool loop = false;
    bool music = false;
};

// Reads the index in file order, which the position checks further down rely on. A missing
// "sounds", "name" or "clip" throws out of at() and fails the calling test, while absent flags
// read as false. If the file can't be opened the text stays empty, and parsing that throws too.
std::vector<IndexEntry> readIndex() {
    std::ifstream in(kSoundsDir / "sounds.jsonc");
    std::stringstream text;
    text << in.rdbuf();
    // The two flags ask the parser to throw on bad JSON and to skip comments, which plain JSON
    // doesn't allow.
    auto doc = nlohmann::json::parse(text.str(), nullptr, true, true);
    std::vector<IndexEntry> entries;
    for (const auto& e : doc.at("sounds")) {
        entries.push_back({e.at("name").get<std::string>(), e.at("clip").get<std::string>(),
                           e.value("loop", false), e.value("music", false)});
    }
    return entries;
}

// The recipes are the .jsonc files of the folder by stem, without the index itself. Directory
// order is unspecified, so the names are sorted to give each run the same order.
std::vector<std::string> recipeNames() {
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(kSoundsDir)) {
        if (f.path().extension() == ".jsonc" && f.path().filename() != "sounds.jsonc") {
            names.push_back(f.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every recipe rendered once for the whole suite: rendering is the slow part.
struct Rendered {
    synth::Recipe recipe;
    synth::Clip clip;
};
// The static is filled by the lambda on the first call, so whichever test asks first pays for the
// rendering and the rest share the result. If a recipe throws, the static stays uninitialised and
// the next caller tries again, so one broken recipe fails each test that comes through here.
const std::map<std::string, Rendered>& renderedRecipes() {
    static const auto all = [] {
        std::map<std::string, Rendered> out;
        for (const auto& name : recipeNames()) {
            auto recipe = synth::loadRecipe((kSoundsDir / (name + ".jsonc")).string());
            auto clip = synth::render(recipe);
            out.emplace(name, Rendered{std::move(recipe), std::move(clip)});
        }
        return out;
    }();
    return all;
}

// The largest absolute sample, or 0 for an empty clip.
float peakOf(const std::vector<float>& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

// Root mean square over the half-open range from..to. The caller keeps to within s.size(), as
// nothing here checks it. An empty range gives 0 instead of a division by zero.
double rmsOf(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// How much bigger the step from the last sample back to the first is than the steps inside
// the clip (their 99th percentile). A clean loop's join is an ordinary step: ratio about 1 or
// less. A click is a step far beyond what the sound itself ever does.
double joinStepRatio(const std::vector<float>& s) {
    std::vector<float> steps;
    steps.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // Needs at least two samples, so that there is a step to point at. A clip of 22050 samples has
    // 22049 steps, and 22049 * 99 / 100 picks index 21828. A percentile is used instead of the
    // maximum so that a few sharp steps inside the clip don't hide a bad join.
    auto p99 = steps.begin() + std::ptrdiff_t(steps.size() * 99 / 100);
    // Puts at p99 the value a full sort would put there, without sorting the rest.
    std::nth_element(steps.begin(), p99, steps.end());
    // The floor of 1e-6 keeps a silent or constant clip from dividing by zero: its join step is 0,
    // so its ratio is 0.
    return std::abs(s.front() - s.back()) / std::max(*p99, 1e-6f);
}

// Parses and renders a recipe written in the test. The file name is only a label for error
// messages; a recipe that doesn't parse throws and fails the test.
synth::Clip renderText(const std::string& text) {
    return synth::render(synth::parseRecipe(text, "fixture.jsonc"));
}

TEST(SoundIndex, NamesEverySoundOfTheGameExactlyOnceInAUsableOrder) {
    const std::set<std::string> gameNames = {
        "Back Swipe", "Back Swipe Obj", "Click", "Collision", "Egg ", "Egg Cracking", "Fry Sound",
        "Mixing", "Playbtn", "Selection", "Side Btn", "Task Complete ", "hit1", "hit2", "hit3",
        "hit4", "hit5", "hit6", "hit7",
        // touch feedback, after the game's list
        "Grab", "Miss", "Poke",
        // the customer's
        "Cheer",
        // sound while the child works
        "Not Yet", "Press", "Spread", "Oven Hum", "Tick", "Ding", "Pop In", "Bubble",
        // the props' own voices
        "Clink", "Rustle", "Snort", "Bong"};
    const auto index = readIndex();
    ASSERT_EQ(index.size(), 37u);
    std::set<std::string> effectNames;
    for (const auto& e : index) {
        if (!e.music) {
            EXPECT_TRUE(effectNames.insert(e.name).second) << "twice: '" << e.name << "'";
        }
    }
    EXPECT_EQ(effectNames, gameNames);

    // The audio manager addresses these entries by position.
    EXPECT_TRUE(index[0].music && index[0].loop);
    EXPECT_TRUE(index[1].music && index[1].loop);
    EXPECT_NE(index[0].clip, index[1].clip);
    EXPECT_EQ(index[2].name, "Click");
    EXPECT_EQ(index[10].name, "Mixing");
    EXPECT_EQ(index[20].name, "Fry Sound");
    EXPECT_EQ(index[21].name, "Grab");
    for (std::size_t i = 2; i < index.size(); ++i) {
        EXPECT_FALSE(index[i].music) << index[i].name;
    }

    // Index and folder agree, and so do the loop flags: the machine loops must loop and no
    // other effect may, or it would play on until the next loading screen.
    std::set<std::string> clips;
    for (const auto& e : index) {
        clips.insert(e.clip);
        auto it = renderedRecipes().find(e.clip);
        ASSERT_NE(it, renderedRecipes().end()) << "no recipe for '" << e.name << "'";
        EXPECT_EQ(it->second.recipe.loop, e.loop) << e.name;
        EXPECT_EQ(e.loop, e.music || e.name == "Mixing" || e.name == "Fry Sound" ||
                              e.name == "Spread" || e.name == "Oven Hum")
            << e.name;
    }
    const auto recipes = recipeNames();
    EXPECT_EQ(clips, std::set<std::string>(recipes.begin(), recipes.end()))
        << "every recipe is a sound of the index";
}

TEST(SoundRecipes, RenderSoftPeakNormalisedAudibleAndOfASensibleLength) {
    const auto index = readIndex();
    for (const auto& [name, r] : renderedRecipes()) {
        SCOPED_TRACE(name);
        const auto& s = r.clip.samples;
        ASSERT_FALSE(s.empty());
        // One sample is one frame here, so the count divided by the rate is the length: 11025
        // samples at 22050 Hz last 0.5 s.
        const double seconds = double(s.size()) / r.clip.sampleRate;
        const float peak = peakOf(s);
        // Decibels to amplitude: a peak_db of -6 asks for 10^(-6/20), about 0.501, and the loudest
        // sample must land there within 1e-4.
        EXPECT_NEAR(peak, std::pow(10.0, r.recipe.peakDb / 20.0), 1e-4);
        EXPECT_LE(r.recipe.peakDb, -3.0) << "soft: never above -3 dBFS";
        // A steady sine has an RMS of peak / 1.41 and passes easily. A single full sample in one
        // second of silence has peak / sqrt(22050), about peak / 148, and fails.
        EXPECT_GT(rmsOf(s, 0, s.size()), peak / 30.0) << "more than a lone click";

        const std::string& clipName = name;  // clang 14 cannot capture a structured binding
        // A clip counts as music if at least one index entry that uses it is marked so.
        bool music = std::any_of(index.begin(), index.end(), [&](const IndexEntry& e) {
            return e.clip == clipName && e.music;
        });
        if (music) {
            EXPECT_GE(seconds, 15.0);
            EXPECT_LE(seconds, 30.0);
            EXPECT_LE(r.recipe.peakDb, -4.0) << "music sits below the effects";
        } else if (r.clip.loop) {
            EXPECT_GE(seconds, 1.0);
            EXPECT_LE(seconds, 6.0);
        } else {
            EXPECT_GE(seconds, 0.04);
            EXPECT_LE(seconds, 3.0);
            // A one-shot starts and ends in silence: no click as it starts or is cut.
            EXPECT_LT(std::abs(s.front()), 0.01f);
            EXPECT_LT(std::abs(s.back()), 0.01f);
        }
    }
}

TEST(SoundRecipes, NoEffectIsMoreThan3dBQuieterThanTheMedianEffect) {
    // Loudness as a child hears it on a phone: the loudest 100 ms, A-weighted.
    const auto index = readIndex();
    std::map<std::string, double> effects;
    for (const auto& [name, r] : renderedRecipes()) {
        const std::string& clipName = name;  // (as above)
        const bool music = std::any_of(index.begin(), index.end(), [&](const IndexEntry& e) {
            return e.clip == clipName && e.music;
        });
        if (!music) effects[name] = synth::loudestWindowDbA(r.clip.samples, r.clip.sampleRate);
    }
    // Effects are counted by clip, not by index entry, so entries that share a recipe count once.
    // The ASSERT also keeps the median below from indexing an empty list.
    ASSERT_GE(effects.size(), 19u);
    std::vector<double> levels;
    for (const auto& [name, db] : effects) levels.push_back(db);
    std::sort(levels.begin(), levels.end());
    // With an even count this takes the upper of the two middle values: for 20 levels it is index
    // 10, the eleventh.
    const double median = levels[levels.size() / 2];
    for (const auto& [name, db] : effects) EXPECT_GE(db, median - 3.0) << name;

    // The measure weighs as the ear does: a 100 Hz hum reads far below a 1 kHz tone of
    // the same level, and a full-scale 1 kHz sine reads 0 dB.
    std::vector<float> low(22050), mid(22050);
    for (std::size_t i = 0; i < low.size(); ++i) {
        low[i] = float(std::sin(2.0 * std::numbers::pi * 100.0 * double(i) / 22050.0));
        mid[i] = float(std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / 22050.0));
    }
    EXPECT_NEAR(synth::loudestWindowDbA(mid, 22050), 0.0, 0.1);
    // -19.1 dB is the A-weighting curve at 100 Hz, relative to its 0 dB at 1 kHz.
    EXPECT_NEAR(synth::loudestWindowDbA(low, 22050), -19.1, 1.0);
}

TEST(SoundRecipes, TheTouchesAChildHearsMostAreNoQuieterThanTheMedianEffectAsHeard) {
    // As heard: the clip's loudness with the audio manager's volume of its entry on top. The
    // click, the grab and the poke answer nearly every touch, so they must not sink under the
    // other effects (as they did, 2 to 3 dB below the median).
    std::ifstream in(fs::path(TB_SOURCE_DIR) / "assets" / "scenes" / "prefabs" /
                     "audio_manager.jsonc");
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = nlohmann::json::parse(text.str(), nullptr, true, true);
    std::map<std::string, double> heard;  // by sound name
    for (const auto& e : doc.at("AudioManager").at("sounds")) {
        const std::string clip = e.at("clip").get<std::string>();
        if (clip.find("music") != std::string::npos) continue;
        const auto it = renderedRecipes().find(clip);
        ASSERT_NE(it, renderedRecipes().end()) << clip;
        heard[e.at("name").get<std::string>()] =
            synth::loudestWindowDbA(it->second.clip.samples, it->second.clip.sampleRate) +
            20 * std::log10(e.at("volum").get<double>());
    }
    ASSERT_GE(heard.size(), 25u);
    std::vector<double> levels;
    for (const auto& [name, db] : heard) levels.push_back(db);
    std::sort(levels.begin(), levels.end());
    const double median = levels[levels.size() / 2];
    for (const char* name : {"Click", "Grab", "Poke"}) {
        ASSERT_TRUE(heard.count(name)) << name;
        EXPECT_GE(heard[name], median) << name;
    }
}

TEST(SoundRecipes, LoopsJoinTheirEndToTheirStartWithoutAClick) {
    int loops = 0;
    for (const auto& [name, r] : renderedRecipes()) {
        if (!r.clip.loop) continue;
        ++loops;
        EXPECT_LT(joinStepRatio(r.clip.samples), 1.5) << name;
        // Its first play starts from silence: the loop begins at a zero crossing.
        const float peak = peakOf(r.clip.samples);
        EXPECT_LT(std::abs(r.clip.samples.front()), 0.03f * peak) << name;
        EXPECT_LT(std::abs(r.clip.samples.back()), 0.03f * peak) << name;
    }
    EXPECT_EQ(loops, 6) << "two music loops, the mixer, the fryer, the cream and the oven";

    // The measure catches a real click: a tone cut in the middle of a cycle.
    std::vector<float> cut(22050);
    for (std::size_t i = 0; i < cut.size(); ++i) {
        cut[i] = 0.7f * float(std::sin(2.0 * std::numbers::pi * 440.7 * double(i) / 22050.0));
    }
    EXPECT_GT(joinStepRatio(cut), 3.0);
}

// The loops ship as Ogg Vorbis: what the game decodes is the recipe's loop, as long to the
// sample, close to it throughout, and still joining its end to its start without a click.
TEST(SoundRecipes, CookedLoopsAreOggThatPlayTheirRecipeAndJoinWithoutAClick) {
    const fs::path cooked = fs::path(TB_COOKED_ASSETS) / "sounds";
    std::set<std::string> music;
    for (const IndexEntry& e : readIndex())
        if (e.music) music.insert(e.clip);
    int loops = 0;
    for (const auto& [name, r] : renderedRecipes()) {
        if (!r.clip.loop) continue;
        const fs::path file = cooked / (name + ".ogg");
        if (!fs::exists(file)) {
            ADD_FAILURE() << name << " is not cooked as Ogg Vorbis (is oggenc installed?)";
            continue;
        }
        ++loops;
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
        std::string why;
        const auto pcm = rt::decodeOgg(bytes, why);
        ASSERT_TRUE(pcm) << name << ": " << why;
        EXPECT_EQ(pcm->channels, 1) << name;
        EXPECT_EQ(pcm->sampleRate, r.clip.sampleRate) << name;
        ASSERT_EQ(pcm->samples.size(), r.clip.samples.size()) << name;
        EXPECT_NEAR(
            rt::oggSeconds(bytes),
            static_cast<float>(r.clip.samples.size()) / static_cast<float>(r.clip.sampleRate), 1e-4)
            << name;
        std::vector<float> decoded(pcm->samples.size());
        double signal = 0, noise = 0;
        for (size_t i = 0; i < decoded.size(); ++i) {
            decoded[i] = static_cast<float>(pcm->samples[i]) / 32767.0f;
            signal += double(r.clip.samples[i]) * r.clip.samples[i];
            noise += double(decoded[i] - r.clip.samples[i]) * (decoded[i] - r.clip.samples[i]);
        }
        // The tunes keep their very waveform; noise (the fryer's sizzle) is coded by its
        // sound, not its samples, so it keeps its loudness.
        if (music.count(name)) {
            EXPECT_GT(10 * std::log10(signal / std::max(noise, 1e-12)), 20.0)
                << name << ": signal to coding noise, dB";
        }
        double decodedEnergy = 0;
        for (const float v : decoded) decodedEnergy += double(v) * v;
        EXPECT_NEAR(10 * std::log10(decodedEnergy / signal), 0.0, 1.0) << name << ": loudness, dB";
        EXPECT_LT(joinStepRatio(decoded), 1.5) << name;
    }
    EXPECT_GE(loops, 4) << "the two music loops and the stations' loops";
}

TEST(SoundSynth, LoopsCarryWhatRingsPastTheirEndIntoTheirStart) {
    // A note that starts just before the loop's end and rings on past it.
    const std::string note =
        R"("layers": [{ "wave": "sine", "freq": 330, "start": 0.8, "length": 0.1,
                        "envelope": { "attack": 0.01, "release": 0.4 } }])";
    // The two recipes differ only in "loop", so sound in the first tenth of a second can come only
    // from the tail carried round. The one-shot must be silent there.
    const auto loop = renderText(R"({ "loop": true, "length": 1.0, )" + note + "}");
    const auto once = renderText(R"({ "length": 1.0, )" + note + "}");
    const std::size_t head = 22050 / 10;  // the first 0.1 s, well before the note starts
    EXPECT_GT(rmsOf(loop.samples, 0, head), 0.05);
    EXPECT_LT(rmsOf(once.samples, 0, head), 1e-6);
    EXPECT_LT(std::abs(once.samples.back()), 1e-3f)
        << "a sound cut by its length still ends in silence";
    EXPECT_LT(joinStepRatio(loop.samples), 1.5);
}

TEST(SoundSynth, LoopLayersJoinWhateverTheirFrequenciesAndState) {
    // Nothing here fits a whole number of times into 0.37 s; filters, noise and the room carry
    // state across the join. Each fixture isolates one way of getting that wrong.
    struct Case {
        // Shown in the failure trace.
        const char* what;
        const char* layers;
        // Pasted in front of "layers", so it is either empty or ends with a comma.
        const char* extra;
    };
    // In 0.37 s a 123.4 Hz tone makes 45.658 cycles and a 317.7 Hz tone 117.549. Played unchanged,
    // both would break off in the middle of a cycle, so these layers pass only if the renderer
    // makes them meet at the join.
    const Case cases[] = {
        {"a tone and its wobble",
         R"({ "wave": "sine", "freq": 123.4, "continuous": true, "detune": 7,
              "tremolo": { "rate": 3.3, "depth": 0.5 } })",
         ""},
        {"a filtered tone",
         R"({ "wave": "triangle", "freq": 317.7, "continuous": true,
              "filter": { "type": "lowpass", "cutoff": 600, "q": 4 } })",
         ""},
        {"a bed of noise",
         R"({ "wave": "noise", "continuous": true, "filter": { "type": "lowpass", "cutoff": 300 } })",
         ""},
        {"scattered noise swells",
         R"({ "wave": "noise", "scatter": { "count": 12 }, "length": 0.1,
              "envelope": { "attack": 0.03, "release": 0.1 },
              "filter": { "type": "lowpass", "cutoff": 200 } })",
         ""},
        {"a note in a room",
         R"({ "wave": "triangle", "note": "E5", "start": 0.3, "length": 0.05 })",
         R"("reverb": { "mix": 0.5, "size": 0.8 },)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto clip = renderText(std::string(R"({ "loop": true, "length": 0.37, )") + c.extra +
                                     R"("layers": [)" + c.layers + "] }");
        // 0.37 s is about 8158.5 samples, so the length itself has to be rounded as well.
        EXPECT_EQ(clip.samples.size(), std::size_t(std::lround(0.37 * 22050)));
        EXPECT_LT(joinStepRatio(clip.samples), 1.5);
    }
}

TEST(SoundSynth, RendersTheSameSamplesEveryTimeAndNoiseFollowsItsSeed) {
    // The same recipe text with only the seed changed.
    const auto text = [](int seed) {
        return R"({ "seed": )" + std::to_string(seed) + R"(, "layers": [
            { "wave": "noise", "length": 0.2 },
            { "wave": "sine", "freq": 400, "scatter": { "count": 5, "to": 0.2 }, "length": 0.02 } ] })";
    };
    const auto a = renderText(text(1));
    // Vectors compare float by float with no tolerance, so the smallest drift between two renders
    // fails.
    EXPECT_EQ(a.samples, renderText(text(1)).samples);
    EXPECT_NE(a.samples, renderText(text(2)).samples);
}

TEST(SoundRecipe, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* field;
        // A piece of text that has to appear somewhere in the message.
        const char* mentions;
    };
    // Layers and filters are numbered from 0 but notes from 1, so 'H4' is note 3 of layers[0]. In
    // the loop with too many notes, "C4:3 D4:2" takes 3 + 2 = 5 beats where the recipe has 4.
    // Misspelt keys such as "atack" and "lenght" are deliberate: an unknown key must be an error
    // and not be ignored.
    const Case cases[] = {
        {R"({ "layers": [{ "wave": "sinus", "length": 0.1 }] })", "layers[0].wave", "sinus"},
        {R"({ "layers": [{ "wave": "sine", "length": 0.1, "envelope": { "atack": 0.01 } }] })",
         "layers[0].envelope.atack", "unknown"},
        {R"({ "layers": [{ "wave": "sine" }] })", "layers[0].length", "required"},
        {R"({ "layers": [{ "wave": "sine", "lenght": 0.1 }] })", "layers[0].lenght", "unknown"},
        {R"({ "layers": [{ "wave": "sine", "length": 0.1, "gate": 0.5 }] })", "layers[0].gate",
         "does not apply"},
        {R"({ "layers": [{ "wave": "sine", "length": 0.1 }, { "wave": "sine", "length": -1 }] })",
         "layers[1].length", "-1"},
        {R"({ "tempo": 120, "layers": [{ "wave": "sine", "notes": "C4 E4:1/2 H4" }] })",
         "layers[0].notes", "note 3 'H4'"},
        {R"({ "layers": [{ "wave": "sine", "notes": "C4" }] })", "layers[0].notes", "tempo"},
        {R"({ "loop": true, "tempo": 120, "beats": 4,
              "layers": [{ "wave": "sine", "notes": "C4:3 D4:2" }] })",
         "layers[0].notes", "beat 5"},
        {R"({ "loop": true, "layers": [{ "wave": "sine", "length": 0.1 }] })", "length", "loop"},
        {R"({ "layers": [{ "wave": "sine", "freq": 200, "continuous": true }] })",
         "layers[0].continuous", "loop"},
        {R"({ "layers": [{ "wave": "noise", "length": 0.1,
                           "filter": [{ "type": "lowpass", "cutoff": 500 }, { "type": "notch", "cutoff": 500 }] }] })",
         "layers[0].filter[1].type", "notch"},
        {R"({ "layers": [{ "wave": "noise", "length": 0.1, "filter": { "type": "lowpass", "cutoff": 20000 } }] })",
         "layers[0].filter.cutoff", "20000"},
        {R"({ "peak_db": 2, "layers": [{ "wave": "sine", "length": 0.1 }] })", "peak_db", "2"},
        {R"({ "layers": [] })", "layers", "at least one"},
        {R"({ "layers": [{ "wave": "sine", "length": 0.1, "gain": 0 }] })", "layers", "silent"},
        {"{ \"layers\": [\n  { \"wave\": \"sine\",, } ] }", "line 2, column", "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Parsing and rendering share the try, so a recipe may be refused by either step. An
            // exception of another type isn't caught here and fails the test.
            synth::render(synth::parseRecipe(c.text, "bad.jsonc"));
            ADD_FAILURE() << "accepted";
        } catch (const synth::RecipeError& e) {
            EXPECT_EQ(e.file(), "bad.jsonc");
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            EXPECT_EQ(e.field().rfind(c.field, 0), 0u) << e.what();
            // Fixes the layout of the message: file, field, then the reason, as in "bad.jsonc:
            // layers[0].wave: ...".
            EXPECT_EQ(std::string(e.what()).rfind("bad.jsonc: " + e.field() + ": ", 0), 0u);
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }

    const auto missing = (fs::temp_directory_path() / "no_such_recipe.jsonc").string();
    try {
        synth::loadRecipe(missing);
        ADD_FAILURE() << "read a missing file";
    } catch (const synth::RecipeError& e) {
        EXPECT_EQ(e.file(), missing);
    }
}

TEST(SoundRecipe, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        double hz;  // 0: not a note
    };
    // Each semitone is a factor of 2^(1/12) from A4 = 440 Hz. C4 lies nine semitones below, so it
    // is 440 * 2^(-9/12) = 261.6256. The rejected names cover an unknown letter, lower case, a
    // missing octave, an octave of two digits and trailing junk.
    const Case cases[] = {{"A4", 440.0}, {"C4", 261.6256}, {"Bb3", 233.0819}, {"F#5", 739.9888},
                          {"A0", 27.5},  {"C-1", 8.1758},  {"B8", 7902.133},  {"H4", 0},
                          {"a4", 0},     {"C", 0},         {"A44", 0},        {"Cb", 0},
                          {"E#x", 0}};
    for (const Case& c : cases) {
        auto hz = synth::noteFrequency(c.name);
        if (c.hz == 0) {
            EXPECT_FALSE(hz.has_value()) << c.name;
        } else {
            ASSERT_TRUE(hz.has_value()) << c.name;
            EXPECT_NEAR(*hz, c.hz, 1e-3) << c.name;
        }
    }
}

TEST(SoundSynth, WritesA16BitMonoPcmWave) {
    synth::Clip clip;
    clip.sampleRate = 22050;
    // 1.5 and -1.5 are beyond full scale and must clamp to the 16-bit limits, since wrapping would
    // turn a loud peak into a click. 1e-5 is about a third of one 16-bit step and becomes 0.
    clip.samples = {0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 1e-5f};
    EXPECT_EQ(synth::toPcm16(clip),
              (std::vector<std::int16_t>{0, 16384, -16384, 32767, -32768, 0}));

    const auto path = (fs::temp_directory_path() / "sound_synth_test.wav").string();
    synth::writeWav(path, clip);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    // Removed before the checks, so that a failing ASSERT leaves no file behind.
    fs::remove(path);
    // A 44-byte header and two bytes for each of the six samples: 56 bytes. The readers below
    // index into b without checking, so the size has to be right first.
    ASSERT_EQ(b.size(), 44u + 2 * clip.samples.size());
    // WAV numbers are little-endian. Putting them together byte by byte gives the same result on a
    // host of any byte order.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 |
               std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
    };
    auto u16 = [&](std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); };
    auto tag = [&](std::size_t at) {
        return std::string(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 4));
    };
    EXPECT_EQ(tag(0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 56 - 8 = 48.
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(tag(8), "WAVE");
    EXPECT_EQ(tag(12), "fmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 1);  // mono
    EXPECT_EQ(u32(24), 22050u);
    // Bytes per second: 22050 frames of 2 bytes.
    EXPECT_EQ(u32(28), 44100u);
    EXPECT_EQ(u16(32), 2);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(tag(36), "data");
    EXPECT_EQ(u32(40), 2 * clip.samples.size());
    // Sample 4 is the -1.5 from above, at byte 52. Reading it back as -32768 shows that clamping
    // and sign survive in the file.
    EXPECT_EQ(std::int16_t(u16(44 + 2 * 4)), -32768);
}

}  // namespace
