/*
 * Reads animation clips from JSON text and evaluates them over time. Parsing goes from the root to
 * its tracks and on to their keys, with errors gathered in one shared ClipErrors, so a single run
 * can report many problems; only unreadable JSON or a root that is no object stops it at once. A
 * clip is returned only when no error was added. For playback, timeAt maps elapsed seconds into
 * the clip, and evaluate finds the keys around that time and blends them by the earlier key's
 * ease. Evaluation relies on what parsing enforces: at least one key per track, at strictly rising
 * times.
 */
#include "platform/effects/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/json.h"

namespace rt {

namespace {

// readName casts the index of the matching name to the enum, so the order in these tables must
// follow the enumerators' values.
constexpr const char* kEaseNames[] = {"linear",    "inQuad",  "outQuad", "inOutQuad",
                                      "inOutSine", "outBack", "step"};
constexpr const char* kPropertyNames[] = {"position", "rotation", "scale", "alpha"};

// Two names give "loop or hold"; four give "position, rotation, scale or alpha".
std::string joinNames(const char* const* names, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += i + 1 == count ? " or " : ", ";
        out += names[i];
    }
    return out;
}

std::string joinProblems(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) out += (out.empty() ? "" : "\n") + p;
    return out;
}

// Collects errors as "<file>: <field>: <message>"; reused for the scene
// codecs so values read the same here as in scene files.
class ClipErrors {
  public:
    explicit ClipErrors(std::string_view file) : file_(file) {}

    // An empty field marks an error about the whole file and leaves out the middle part.
    void add(const std::string& field, std::string_view message) {
        problems_.push_back(file_ + ": " + (field.empty() ? "" : field + ": ") +
                            std::string(message));
    }
    bool empty() const { return problems_.empty(); }
    std::vector<std::string>& problems() { return problems_; }

    // A BindContext for one field.
    class At final : public BindContext {
      public:
        At(ClipErrors& errors, std::string field) : errors_(errors), field_(std::move(field)) {}
        // A clip has no objects to refer to, so any reference resolves to null.
        GameObject* resolve(std::string_view) override { return nullptr; }
        void error(std::string_view message) override {
            failed = true;
            errors_.add(field_, message);
        }
        // Tells the caller that this one read went wrong, since the shared list may already hold
        // errors from other fields.
        bool failed = false;

      private:
        ClipErrors& errors_;
        std::string field_;
    };

  private:
    std::string file_;
    std::vector<std::string> problems_;
};

// Makes a misspelt key an error instead of a setting silently ignored. An empty `where` means the
// root, whose keys are reported without a prefix.
void rejectUnknownKeys(const Json& object, std::initializer_list<const char*> known,
                       const std::string& where, ClipErrors& errors) {
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        const bool ok =
            std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; });
        if (!ok) errors.add(where.empty() ? key : where + "." + key, "unknown field");
    }
}

// Writes `out` only on a match, so after an error the caller's default stays. "outQuad" is at
// index 2 of the ease names and becomes the enumerator with value 2.
template <class E, size_t N>
bool readName(const Json& v, const char* const (&names)[N], const std::string& field,
              ClipErrors& errors, E& out) {
    if (v.is_string()) {
        const auto text = v.get<std::string>();
        for (size_t i = 0; i < N; ++i)
            if (text == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
        errors.add(field, "\"" + text + "\" is not " + joinNames(names, N));
        return false;
    }
    errors.add(field, "expected one of " + joinNames(names, N) + ", got " + jsonKind(v));
    return false;
}

// Packs every property into a Vec3 so that all tracks share one key type: rotation and alpha use x
// alone, and scale keeps z at 1.
bool readValue(const Json& v, ClipProperty property, const std::string& field, ClipErrors& errors,
               Vec3& out) {
    ClipErrors::At at(errors, field);
    switch (property) {
        case ClipProperty::Position:
            FieldCodec<Vec3>::read(v, at, out);
            break;
        case ClipProperty::Scale:
            if (v.is_number()) {
                const float s = v.get<float>();
                // A single number scales both axes: 2 becomes {2, 2, 1}.
                out = {s, s, 1};
            } else {
                Vec2 s;
                FieldCodec<Vec2>::read(v, at, s);
                out = {s.x, s.y, 1};
            }
            break;
        case ClipProperty::Rotation:
        case ClipProperty::Alpha:
            FieldCodec<float>::read(v, at, out.x);
            break;
    }
    return !at.failed;
}

void readTrack(const Json& t, const std::string& where, ClipErrors& errors, ClipTrack& track) {
    if (!t.is_object()) {
        errors.add(where, "expected an object, got " + jsonKind(t));
        return;
    }
    rejectUnknownKeys(t, {"target", "property", "ease", "keys"}, where, errors);
    if (t.contains("target")) {
        ClipErrors::At at(errors, where + ".target");
        FieldCodec<std::string>::read(t["target"], at, track.target);
    }
    // Without a known property the kind of value is unknown too, so key values are then left
    // unread rather than reported as wrong.
    bool haveProperty = false;
    if (!t.contains("property"))
        errors.add(where + ".property", "is required (" + joinNames(kPropertyNames, 4) + ")");
    else
        haveProperty =
            readName(t["property"], kPropertyNames, where + ".property", errors, track.property);
    // Default for keys that name no ease of their own; stays linear when the track's ease is
    // absent or unknown.
    ClipEase trackEase = ClipEase::Linear;
    if (t.contains("ease")) readName(t["ease"], kEaseNames, where + ".ease", errors, trackEase);

    if (!t.contains("keys")) {
        errors.add(where + ".keys", "is required");
        return;
    }
    const Json& keys = t["keys"];
    if (!keys.is_array() || keys.empty()) {
        errors.add(where + ".keys",
                   "expected a list of at least one key, got " +
                       (keys.is_array() ? std::string("an empty list") : jsonKind(keys)));
        return;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + ".keys[" + std::to_string(i) + "]";
        const Json& k = keys[i];
        if (!k.is_object()) {
            errors.add(at,
                       "expected an object {\"time\": ..., \"value\": ...}, got " + jsonKind(k));
            // A skipped key is not stored, so the next one's time is compared with the last key
            // that was.
            continue;
        }
        rejectUnknownKeys(k, {"time", "value", "ease"}, at, errors);
        ClipKey key;
        key.ease = trackEase;
        if (!k.contains("time")) {
            errors.add(at + ".time", "is required");
        } else {
            ClipErrors::At timeAt(errors, at + ".time");
            FieldCodec<float>::read(k["time"], timeAt, key.time);
            if (!timeAt.failed) {
                if (!std::isfinite(key.time) || key.time < 0)
                    errors.add(at + ".time", "must be zero or more");
                else if (!track.keys.empty() && key.time <= track.keys.back().time)
                    errors.add(at + ".time", "must be later than the key before it");
            }
        }
        if (!k.contains("value"))
            errors.add(at + ".value", "is required");
        else if (haveProperty)
            readValue(k["value"], track.property, at + ".value", errors, key.value);
        if (k.contains("ease")) readName(k["ease"], kEaseNames, at + ".ease", errors, key.ease);
        // Stored even after an error, so checking goes on through the list; the clip is thrown
        // away at the end in that case.
        track.keys.push_back(key);
    }
}

}  // namespace

// Maps progress u, from 0 at one key towards 1 at the next, to the share of the blend. OutBack
// goes above 1 on its way, so blended values can pass the next key's value.
float applyEase(ClipEase ease, float u) {
    switch (ease) {
        case ClipEase::Linear:
            return u;
        case ClipEase::InQuad:
            return u * u;
        case ClipEase::OutQuad:
            return u * (2 - u);
        case ClipEase::InOutQuad:
            // Two halves that meet at 0.5: u 0.25 gives 0.125 and u 0.75 gives 0.875.
            return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
        case ClipEase::InOutSine:
            return 0.5f - 0.5f * std::cos(u * 3.14159265f);
        case ClipEase::OutBack: {
            // Overshoots by about a tenth before settling: a soft "boing".
            constexpr float c = 1.70158f;
            const float v = u - 1;
            return 1 + v * v * ((c + 1) * v + c);
        }
        case ClipEase::Step:
            // Holds the earlier key's value for the whole span; the jump comes when evaluate moves
            // on to the next pair of keys.
            return 0;
    }
    return u;
}

Vec3 ClipTrack::evaluate(float time) const {
    // Times outside the keys take the nearest end value. These two returns also bound the scan
    // below: past them, a key later than `time` exists.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Clips have a handful of keys: a scan beats a search.
    size_t i = 1;
    while (keys[i].time <= time) ++i;
    // `a` is the last key at or before `time` and `b` the first after it. With keys at 0.5 and
    // 1.5, time 1.0 gives u 0.5, which InQuad eases to 0.25.
    const ClipKey& a = keys[i - 1];
    const ClipKey& b = keys[i];
    const float u = (time - a.time) / (b.time - a.time);
    return lerp(a.value, b.value, applyEase(a.ease, u));
}

float AnimationClip::timeAt(float elapsed) const {
    // A clip whose only keys sit at time 0 has no length; this also keeps fmod from dividing by
    // zero.
    if (length <= 0) return 0;
    if (wrap == ClipWrap::Hold) return std::min(elapsed, length);
    // With length 2, elapsed 5 gives 1 and elapsed 2 starts again at 0. Negative times count as 0.
    return std::fmod(std::max(elapsed, 0.0f), length);
}

ClipError::ClipError(std::vector<std::string> problems)
    : std::runtime_error(joinProblems(problems)), problems_(std::move(problems)) {}

// Throws ClipError with the problems gathered so far; `file` serves only as the prefix of their
// messages.
AnimationClip parseAnimationClip(std::string_view text, std::string name, std::string_view file) {
    ClipErrors errors(file);
    Json root;
    try {
        root = parseJsonc(text);
    } catch (const std::exception& e) {
        errors.add("", e.what());
        throw ClipError(std::move(errors.problems()));
    }
    AnimationClip clip;
    clip.name = std::move(name);
    if (!root.is_object()) {
        errors.add("", "expected an object with \"tracks\", got " + jsonKind(root));
        throw ClipError(std::move(errors.problems()));
    }
    rejectUnknownKeys(root, {"length", "wrap", "tracks"}, "", errors);
    if (root.contains("wrap")) {
        const char* const wraps[] = {"loop", "hold"};
        readName(root["wrap"], wraps, "wrap", errors, clip.wrap);
    }
    if (!root.contains("tracks") || !root["tracks"].is_array() || root["tracks"].empty()) {
        errors.add("tracks", root.contains("tracks") ? "expected a list of at least one track"
                                                     : "is required");
    } else {
        const Json& tracks = root["tracks"];
        clip.tracks.resize(tracks.size());
        for (size_t i = 0; i < tracks.size(); ++i)
            readTrack(tracks[i], "tracks[" + std::to_string(i) + "]", errors, clip.tracks[i]);
    }

    float lastKey = 0;
    // Times rise within a track, so its last key is its latest. Tracks that failed to read may
    // have no keys.
    for (const auto& t : clip.tracks)
        if (!t.keys.empty()) lastKey = std::max(lastKey, t.keys.back().time);
    clip.length = lastKey;
    if (root.contains("length")) {
        ClipErrors::At at(errors, "length");
        float length = 0;
        FieldCodec<float>::read(root["length"], at, length);
        if (!at.failed) {
            // Written as !(length > 0) so that NaN fails too.
            if (!(length > 0) || !std::isfinite(length))
                errors.add("length", "must be more than zero");
            else if (length < lastKey)
                errors.add("length",
                           "is shorter than the last key (" + std::to_string(lastKey) + " s)");
            else
                clip.length = length;
        }
    }
    if (!errors.empty()) throw ClipError(std::move(errors.problems()));
    return clip;
}

}  // namespace rt
