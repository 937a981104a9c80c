/*
 * Holds the parts of JSON field reading that need no template parameter: parsing a file's text,
 * checking numbers, and the codecs for rotations, colours and reference specs. ParseJsonFile turns
 * text into values, which the Read functions then check, reporting a problem through
 * ReadContext::Fail and returning false. Numbers are checked before they are narrowed, so an
 * oversized one is refused instead of altered. References are only split into path and type name
 * here; finding the object waits until the whole tree exists.
 */
#include "engine/reflect/FieldCodec.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    default: return "an unreadable value";
    }
}

// A single pass without recursion, so the measuring itself cannot exhaust the stack. For [{"a":
// "]"}] the result is 2: the bracket inside the string is not counted. Surplus closing brackets
// leave the depth at 0.
size_t JsonNestingDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Only an empty optional means failure. A file holding just null parses well and yields a Json
// null, which the caller has to judge.
std::optional<Json> ParseJsonFile(std::string_view text, const std::string& file) {
    // The parser copes with any depth, but copying and reading the values recurse.
    if (JsonNestingDepth(text) > kMaxJsonDepth) {
        Log::Error(file + ": not valid JSON: values are nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
        return std::nullopt;
    }
    // Every error of the library counts, not only syntax errors: a number too large for a double
    // (1e400) is an out-of-range error.
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        Log::Error(file + ": not valid JSON: " + e.what());
        return std::nullopt;
    }
}

// The list must not be empty, since the first entry is read unconditionally. Three errors give the
// first text followed by "(and 2 more problems in this file)".
std::string JoinFileErrors(const std::vector<std::string>& errors) {
    std::string text = errors.front();
    if (errors.size() > 1) text += " (and " + std::to_string(errors.size() - 1) + " more problems in this file)";
    return text;
}

// The buffer must have room for maxCount floats. Entries beyond the list's length keep what the
// caller put there, which is how a three-part colour gets its alpha of 1. Values are stored as
// they pass, so after a failure the leading ones may already be overwritten.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Fail(std::string("expected ") + what + ", got " + DescribeJson(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Fail(std::string("expected ") + what + " of numbers, got " + DescribeJson(j[i]) + " at index " + std::to_string(i));
            return false;
        }
        double value = j[i].get<double>();
        if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) {
            ctx.Fail(std::string("expected ") + what + ": the number " + j[i].dump() + " at index " + std::to_string(i) +
                     " is beyond the range of a float");
            return false;
        }
        out[i] = float(value);
    }
    return true;
}

// Six significant digits, so a limit of 1e5 reads as 100000 and 1e6 as 1e+06.
std::string FormatBoundsValue(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);  // float fields: more digits would only show rounding
    return text;
}

// Expects j to be a number and lo to be at most 0, since the unsigned branch compares only with
// hi. That branch comes first because is_number_integer() is also true for unsigned values.
bool WholeNumberWithin(const Json& j, int64_t lo, uint64_t hi, int64_t& out) {
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > hi) return false;
        // With a 64-bit unsigned field, a value above the int64_t maximum becomes negative here
        // and turns back into the same number when the codec casts it to the field's type.
        out = int64_t(u);
        return true;
    }
    if (j.is_number_integer()) {
        int64_t i = j.get<int64_t>();
        // The i > 0 test keeps a negative number from being converted to a huge unsigned one and
        // refused.
        if (i < lo || (i > 0 && uint64_t(i) > hi)) return false;
        out = i;
        return true;
    }
    // A number written with a fraction or exponent still counts when it is whole: 3.0 passes, 3.5
    // does not.
    double d = j.get<double>();
    // 2^63 is the first double beyond int64_t; comparing before converting keeps the cast defined.
    if (!(d == std::floor(d)) || d < double(lo) || d >= 9223372036854775808.0 || d > double(hi)) return false;
    out = int64_t(d);
    // Checked again as integers, because lo and hi may have been rounded when converted to double.
    return out >= lo && (out <= 0 || uint64_t(out) <= hi);
}

bool FieldCodec<Quaternion>::Read(const Json& j, Quaternion& v, ReadContext& ctx) {
    float values[4] = {0, 0, 0, 1};
    if (!ReadFloats(j, values, 3, 4, ctx, "Euler angles [x, y, z] or a quaternion [x, y, z, w]")) return false;
    // The length alone decides the meaning: three numbers are Euler angles, four a quaternion,
    // which is normalised so that hand-written values need not have unit length.
    v = j.size() == 3 ? Quaternion::Euler(values[0], values[1], values[2])
                      : Quaternion::Normalize(Quaternion(values[0], values[1], values[2], values[3]));
    return true;
}

// Written as three angles, which Read takes as Euler angles again; a rotation given as a
// quaternion therefore comes back in the other form.
Json FieldCodec<Quaternion>::Write(const Quaternion& v) {
    Vector3 e = v.eulerAngles();
    return Json::array({e.x, e.y, e.z});
}

bool FieldCodec<Color>::Read(const Json& j, Color& v, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is settled first, so the reads at offsets 0, 1 and 7 stay inside the text.
        // "#FF8000" gives 255, 128, 0 with alpha left at 255, stored as about (1, 0.5, 0, 1).
        bool ok = s.size() == 7 || s.size() == 9;
        ok = ok && s[0] == '#' && std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3;
        if (ok && s.size() == 9) ok = std::sscanf(s.c_str() + 7, "%02x", &a) == 1;
        if (!ok) {
            ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
            return false;
        }
        v = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return true;
    }
    float values[4] = {0, 0, 0, 1};
    if (!ReadFloats(j, values, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a]")) return false;
    v = Color(values[0], values[1], values[2], values[3]);
    return true;
}

Json FieldCodec<Color>::Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }

// Null is not accepted here; the Ref codec handles it before calling. Without a "component" key
// componentType is left untouched, so callers pass it in empty to mean the field's own type.
bool ReadRefSpec(const Json& j, ReadContext& ctx, std::string& path, std::string& componentType) {
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        ctx.Fail("expected a reference {\"ref\": \"Child/Path\"} or null, got " + DescribeJson(j));
        return false;
    }
    path = j["ref"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string()) {
            ctx.Fail("the \"component\" of a reference must be a type name");
            return false;
        }
        componentType = j["component"].get<std::string>();
    }
    return true;
}

} // namespace engine
