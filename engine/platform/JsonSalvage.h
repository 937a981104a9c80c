#pragma once
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// What could be read of a JSON object file that may be damaged (cut off by a full disk, garbage
/// written over its end, a stray byte in the middle).
template <class JsonT>
struct SalvagedObject {
    /// Every member of the top-level object whose value was read whole before the fault; the whole
    /// object when the text is sound.
    JsonT members = JsonT::object();
    /// Empty when the text is one sound JSON object; else the parser's (or our) description of the fault.
    std::string fault;
    /// Whether the text began as a JSON object at all (false: nothing could be kept).
    bool wasObject = false;
};

/// The deepest nesting SalvageJsonObject reads: records are flat, and deeper values would only
/// cost stack when copied or written.
inline constexpr std::size_t kMaxSalvageDepth = 64;

namespace json_salvage_detail {

// Builds values as the parser reports them; a value enters its parent only once it is whole, so
// when the parser stops, the root object holds exactly the members it had finished.
template <class JsonT>
struct Builder {
    using number_integer_t = typename JsonT::number_integer_t;
    using number_unsigned_t = typename JsonT::number_unsigned_t;
    using number_float_t = typename JsonT::number_float_t;
    using string_t = typename JsonT::string_t;
    using binary_t = typename JsonT::binary_t;

    std::vector<JsonT> open;       // containers being read, the root first
    std::vector<string_t> keys;    // the pending key of each open object (empty for arrays)
    JsonT root;
    bool rootDone = false;
    std::string fault;
    // A number directly in the root that nothing has followed yet: "12" may be the start of "123"
    // cut off, so it counts only once a ',' or '}' after it confirms it.
    string_t unconfirmedNumber;
    bool hasUnconfirmedNumber = false;
    const std::size_t* consumed = nullptr;  // bytes the parser has taken from the text so far
    std::size_t numberEnd = 0;              // where the unconfirmed number's text ends

    bool Put(JsonT value, bool isNumber = false) {
        if (open.empty()) {
            root = std::move(value);
            rootDone = true;
            return true;
        }
        JsonT& parent = open.back();
        if (parent.is_object()) {
            if (open.size() == 1) {
                hasUnconfirmedNumber = isNumber;
                unconfirmedNumber = keys.back();
                // The parser has read one byte past a number (or reached the end) when it reports it.
                if (isNumber && consumed) numberEnd = *consumed == 0 ? 0 : *consumed - 1;
            }
            parent[keys.back()] = std::move(value);
        } else {
            parent.push_back(std::move(value));
        }
        return true;
    }
    bool Open(JsonT container) {
        if (open.size() >= kMaxSalvageDepth) {
            fault = "values nested deeper than " + std::to_string(kMaxSalvageDepth) + " levels";
            return false;
        }
        open.push_back(std::move(container));
        keys.emplace_back();
        return true;
    }
    bool Close() {
        JsonT done = std::move(open.back());
        open.pop_back();
        keys.pop_back();
        if (open.empty()) hasUnconfirmedNumber = false;  // the '}' of the root confirms its last member
        return Put(std::move(done));
    }

    bool null() { return Put(JsonT(nullptr)); }
    bool boolean(bool v) { return Put(JsonT(v)); }
    bool number_integer(number_integer_t v) { return Put(JsonT(v), true); }
    bool number_unsigned(number_unsigned_t v) { return Put(JsonT(v), true); }
    bool number_float(number_float_t v, const string_t&) { return Put(JsonT(v), true); }
    bool string(string_t& v) { return Put(JsonT(std::move(v))); }
    bool binary(binary_t& v) { return Put(JsonT::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(JsonT::object()); }
    bool key(string_t& k) {
        if (open.size() == 1) hasUnconfirmedNumber = false;  // the ',' before this key confirmed the last member
        keys.back() = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(JsonT::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        fault = e.what();
        return false;
    }
};

// Walks the text counting what the parser takes, so that a number's end is known.
struct CountingIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* at = nullptr;
    std::size_t* count = nullptr;
    reference operator*() const { return *at; }
    CountingIterator& operator++() {
        ++at;
        ++*count;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at == other.at; }
    bool operator!=(const CountingIterator& other) const { return at != other.at; }
};

// Whether the number ending at `end` is followed (after blanks) by the ',' or '}' that closes it.
inline bool Delimited(std::string_view text, std::size_t end) {
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\n' || text[end] == '\r')) ++end;
    return end < text.size() && (text[end] == ',' || text[end] == '}');
}

} // namespace json_salvage_detail

/// Reads `text` as one JSON object, keeping what it can when the text is damaged: the members
/// completed before the first fault (a number the fault cut off is left out, since its last digits
/// may be missing). Members after the fault are lost; nothing is guessed. Nesting deeper than
/// kMaxSalvageDepth is a fault too.
template <class JsonT>
SalvagedObject<JsonT> SalvageJsonObject(std::string_view text) {
    json_salvage_detail::Builder<JsonT> builder;
    std::size_t consumed = 0;
    builder.consumed = &consumed;
    const json_salvage_detail::CountingIterator first{text.data(), &consumed};
    const json_salvage_detail::CountingIterator last{text.data() + text.size(), &consumed};
    const bool sound = JsonT::sax_parse(first, last, &builder);
    SalvagedObject<JsonT> out;
    if (sound && builder.rootDone) {
        out.wasObject = builder.root.is_object();
        if (out.wasObject) out.members = std::move(builder.root);
        else out.fault = "the file does not hold a JSON object";
        return out;
    }
    out.fault = builder.fault.empty() ? "the file is not valid JSON" : builder.fault;
    if (builder.rootDone) {
        // A whole value followed by garbage: keep it if it is an object.
        out.wasObject = builder.root.is_object();
        if (out.wasObject) out.members = std::move(builder.root);
        return out;
    }
    if (builder.open.empty() || !builder.open.front().is_object()) return out;
    out.wasObject = true;
    out.members = std::move(builder.open.front());
    if (builder.hasUnconfirmedNumber && !json_salvage_detail::Delimited(text, builder.numberEnd))
        out.members.erase(builder.unconfirmedNumber);
    return out;
}

} // namespace engine
