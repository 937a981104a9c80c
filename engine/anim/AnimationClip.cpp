/*
 * Loads keyframed clips from JSON and samples them. Parse creates the clip and runs ClipParser
 * over it, which descends from Clip to Track to Key and gathers problems in one ReadContext, so
 * bad clip data ends in one joined log entry and a null result. The whole descent shares
 * ctx.jsonPath, which must name the element at hand when Fail is called. For playback, a running
 * time goes through WrapTime first, and the result is passed to SampleRotation or SamplePosition,
 * which both rely on Sample.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::Slerp(a, b, t); }
Vector3 Interpolate(const Vector3& a, const Vector3& b, float t) { return Vector3::Lerp(a, b, t); }

// Needs a non-empty list sorted by time, and a time already mapped by WrapTime. In a looping clip
// of length 3 with keys at 0.5 and 2.5, the wrap span is 0.5 + 3 - 2.5 = 1: time 2.75 lies 0.25 of
// the way from the last key to the first, and time 0.25 lies 0.75 of the way.
template <class Key>
auto Sample(const std::vector<Key>& keys, float time, float length, bool loop) -> decltype(keys.front().value) {
    const Key& first = keys.front();
    const Key& last = keys.back();
    if (keys.size() == 1) return first.value;
    // A looping channel wraps from its last key back to its first across the clip's end.
    float wrapSpan = first.time + length - last.time;
    if (time < first.time) {
        // The span is 0 when the first key sits at 0 and the last at the clip's length. Holding
        // the value then avoids a division by zero.
        if (!loop || wrapSpan <= 0) return first.value;
        return Interpolate(last.value, first.value, (time + length - last.time) / wrapSpan);
    }
    if (time >= last.time) {
        if (!loop || wrapSpan <= 0) return last.value;
        return Interpolate(last.value, first.value, (time - last.time) / wrapSpan);
    }
    // Here first.time <= time < last.time, so upper_bound returns neither begin nor end and both
    // neighbours exist. The later key's time is strictly above the earlier one's, so the divisor
    // is positive.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    return Interpolate(a.value, b.value, (time - a.time) / (b.time - a.time));
}

/// Reads one clip file, collecting problems with their JSON paths.
struct ClipParser {
    ReadContext ctx;

    // Extends the path for this one read and restores it whether or not the read succeeds, so
    // callers can keep reporting against their own path.
    bool Number(const Json& object, const char* key, float& out) {
        std::string base = ctx.jsonPath;
        ctx.jsonPath = base + "/" + key;
        bool ok = FieldCodec<float>::Read(object[key], out, ctx);
        ctx.jsonPath = base;
        return ok;
    }

    // The callers here ignore the result: the failure recorded in ctx is what makes Parse reject
    // the clip. A misspelt member is therefore an error, not a silent default.
    bool UnknownKeys(const Json& object, std::initializer_list<const char*> known) {
        bool ok = true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
                ctx.Fail("unknown member \"" + it.key() + "\"");
                ok = false;
            }
        }
        return ok;
    }

    void Key(const Json& j, AnimationClip::Track& track, float length, float& previousTime) {
        if (!j.is_object()) { ctx.Fail("expected a key object, got " + DescribeJson(j)); return; }
        UnknownKeys(j, {"time", "rotation", "position"});
        float time = 0;
        if (!j.contains("time")) { ctx.Fail("a key needs a \"time\""); return; }
        if (!Number(j, "time", time)) return;
        if (time < 0 || time > length) ctx.Fail("time " + std::to_string(time) + " lies outside the clip's length");
        // Strictly rising times keep both key lists sorted, as Sample's binary search needs.
        // previousTime starts at -1, so a first key at 0 passes, while times 0, 1, 1 fail at the
        // third key. Reading goes on after a failure to collect further errors.
        if (time <= previousTime) ctx.Fail("key times must rise within a track");
        previousTime = time;
        if (!j.contains("rotation") && !j.contains("position")) ctx.Fail("a key needs a \"rotation\", a \"position\" or both");
        std::string base = ctx.jsonPath;
        // A channel gets a key only when this object carries it, so the rotation and position
        // lists can differ in length and times.
        if (j.contains("rotation")) {
            ctx.jsonPath = base + "/rotation";
            Quaternion q;
            if (FieldCodec<Quaternion>::Read(j["rotation"], q, ctx)) track.rotations.push_back({time, q});
        }
        if (j.contains("position")) {
            ctx.jsonPath = base + "/position";
            Vector3 p;
            if (FieldCodec<Vector3>::Read(j["position"], p, ctx)) track.positions.push_back({time, p});
        }
        ctx.jsonPath = base;
    }

    void Track(const Json& j, AnimationClip& clip) {
        if (!j.is_object()) { ctx.Fail("expected a track object, got " + DescribeJson(j)); return; }
        UnknownKeys(j, {"bone", "path", "keys"});
        AnimationClip::Track track;
        bool hasBone = j.contains("bone"), hasPath = j.contains("path");
        // Equal flags mean that both or neither were given.
        if (hasBone == hasPath) { ctx.Fail("a track names either a \"bone\" or a \"path\""); return; }
        std::string base = ctx.jsonPath;
        if (hasBone) {
            ctx.jsonPath = base + "/bone";
            std::string name;
            if (!FieldCodec<std::string>::Read(j["bone"], name, ctx)) return;
            auto bone = HumanBodyBoneFromName(name);
            if (!bone) { ctx.Fail("unknown humanoid bone \"" + name + "\""); return; }
            track.bone = *bone;
        } else {
            ctx.jsonPath = base + "/path";
            if (!FieldCodec<std::string>::Read(j["path"], track.path, ctx)) return;
            if (track.path.empty()) { ctx.Fail("the path is empty"); return; }
        }
        ctx.jsonPath = base + "/keys";
        // The conditional yields a temporary that the reference keeps alive to the end of the
        // function. A missing list becomes a null value and fails the array test below.
        const Json& keys = j.contains("keys") ? j["keys"] : Json();
        if (!keys.is_array() || keys.empty()) {
            ctx.Fail("expected a non-empty list of keys");
            ctx.jsonPath = base;
            return;
        }
        float previousTime = -1;
        for (size_t i = 0; i < keys.size(); ++i) {
            ctx.jsonPath = base + "/keys/" + std::to_string(i);
            Key(keys[i], track, clip.length, previousTime);
        }
        ctx.jsonPath = base;
        clip.tracks.push_back(std::move(track));
    }

    void Clip(const Json& j, AnimationClip& clip) {
        if (!j.is_object()) { ctx.Fail("expected a clip object, got " + DescribeJson(j)); return; }
        UnknownKeys(j, {"name", "length", "loop", "tracks"});
        if (j.contains("name")) {
            ctx.jsonPath = "/name";
            FieldCodec<std::string>::Read(j["name"], clip.name, ctx);
        }
        // Number appends to the path, so it must be back at the root for an error to read /length.
        ctx.jsonPath = "";
        if (!j.contains("length")) { ctx.Fail("a clip needs a \"length\" in seconds"); return; }
        if (!Number(j, "length", clip.length)) return;
        // The length has to be valid before the tracks are read, because Key checks its times
        // against it. The negated comparison also rejects NaN.
        if (!(clip.length > 0)) { ctx.jsonPath = "/length"; ctx.Fail("the length must be above 0"); return; }
        if (j.contains("loop")) {
            ctx.jsonPath = "/loop";
            FieldCodec<bool>::Read(j["loop"], clip.loop, ctx);
        }
        ctx.jsonPath = "/tracks";
        if (!j.contains("tracks") || !j["tracks"].is_array()) { ctx.Fail("expected a list of tracks"); return; }
        const Json& tracks = j["tracks"];
        for (size_t i = 0; i < tracks.size(); ++i) {
            ctx.jsonPath = "/tracks/" + std::to_string(i);
            Track(tracks[i], clip);
        }
        ctx.jsonPath = "";
    }
};

} // namespace

void AnimationClip::RegisterLoader() {
    Resources::RegisterLoader<AnimationClip>({".json"}, [](const ResourceFile& f) {
        return AnimationClip::Parse(f.ReadAll(), f.resourcePath, f.file.string());
    });
}

// With length 3 and looping, 7 becomes 1 and -0.5 becomes 2.5; without looping they become 3 and
// 0. A length that is not above 0 returns early, before fmod could divide by it.
float AnimationClip::WrapTime(float time) const {
    if (!(length > 0)) return 0;
    if (!loop) return std::clamp(time, 0.0f, length);
    float wrapped = std::fmod(time, length);
    if (wrapped < 0) wrapped += length;
    // Adding length to a tiny negative remainder can round up to length itself, which is folded to
    // 0 to keep the result below length.
    return wrapped >= length ? 0 : wrapped;
}

// Sample reads the first key unconditionally, so a track without rotation keys has to be answered
// here.
Quaternion AnimationClip::SampleRotation(const Track& track, float time) const {
    return track.rotations.empty() ? Quaternion::identity : Sample(track.rotations, time, length, loop);
}

Vector3 AnimationClip::SamplePosition(const Track& track, float time) const {
    return track.positions.empty() ? Vector3::zero : Sample(track.positions, time, length, loop);
}

std::shared_ptr<const AnimationClip> AnimationClip::Parse(std::string_view text, std::string resourcePath, std::string file) {
    std::optional<Json> json = ParseJsonFile(text, file);
    if (!json) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->resourcePath = std::move(resourcePath);
    size_t slash = clip->resourcePath.rfind('/');
    // The default name is set before parsing so that a "name" in the file can replace it.
    // "Animations/Idle" gives "Idle".
    clip->name = slash == std::string::npos ? clip->resourcePath : clip->resourcePath.substr(slash + 1);
    ClipParser parser;
    parser.ctx.file = file;
    parser.Clip(*json, *clip);
    if (!parser.ctx.ok()) {
        Log::Error(JoinFileErrors(parser.ctx.errors));
        return nullptr;
    }
    return clip;
}

} // namespace engine
