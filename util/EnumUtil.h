#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// The names of an enumeration's values, in declaration order. C++ cannot list an enumeration's
/// values, so every enumeration that EnumUtil serves declares them once, next to the enumeration:
///
///     template <> struct EnumNames<AbTest::NextLevelUiTest> {
///         static constexpr std::array<std::string_view, 3> names{"None", "MRec", "MRecSimple"};
///     };
///
/// The values are then 0, 1, 2 ... in that order. An enumeration numbered otherwise also declares
/// `static constexpr std::array<E, N> values{...}`, one value per name.
template <class E>
struct EnumNames;

/// An enumeration with an EnumNames specialisation.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

/// Lists and reads the values of a named enumeration.
template <NamedEnum E>
class EnumUtil {
public:
    /// Number of declared values.
    static constexpr std::size_t count = EnumNames<E>::names.size();

    /// All values in declaration order.
    static constexpr std::array<E, count> GetAllArray() {
        if constexpr (requires { EnumNames<E>::values; }) {
            static_assert(EnumNames<E>::values.size() == count, "EnumNames: one value per name");
            return EnumNames<E>::values;
        } else {
            std::array<E, count> all{};
            for (std::size_t i = 0; i < count; ++i) all[i] = static_cast<E>(i);
            return all;
        }
    }
    /// All values in declaration order.
    static std::vector<E> GetAll() {
        constexpr auto all = GetAllArray();
        return {all.begin(), all.end()};
    }
    /// The names of all values, in declaration order.
    static constexpr std::array<std::string_view, count> GetAllStringArray() { return EnumNames<E>::names; }
    /// The names of all values, in declaration order.
    static std::vector<std::string> GetAllText() {
        return {EnumNames<E>::names.begin(), EnumNames<E>::names.end()};
    }

    /// The value whose name equals `text` ignoring ASCII letter case; the zero value when none does.
    static E Parse(std::string_view text) {
        constexpr auto all = GetAllArray();
        for (std::size_t i = 0; i < count; ++i)
            if (EqualsIgnoreCase(EnumNames<E>::names[i], text)) return all[i];
        return E{};
    }
    /// The declared name of `value`, or "" when it has none.
    static std::string_view Name(E value) {
        constexpr auto all = GetAllArray();
        for (std::size_t i = 0; i < count; ++i)
            if (all[i] == value) return EnumNames<E>::names[i];
        return {};
    }

private:
    static constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
    static constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (Lower(a[i]) != Lower(b[i])) return false;
        return true;
    }
};
