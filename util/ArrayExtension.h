#pragma once
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>

/// Loops and searches over any array-like range (std::vector, std::array, built-in arrays, spans).
/// An action or predicate may be an empty std::function or a null function pointer: then the loop
/// does nothing and the search finds nothing.
class ArrayExtension {
public:
    ArrayExtension() = delete;

    /// Calls `action(element)` on each element in order, or `action(element, index)` when the
    /// action takes the index too.
    template <class Range, class F>
    static void ForEach(Range&& array, F&& action) {
        if (IsNull(action)) return;
        int index = 0;
        for (auto& element : array) {
            if constexpr (std::is_invocable_v<F&, decltype(element), int>) {
                action(element, index++);
            } else {
                action(element);
            }
        }
    }
    /// The first element for which `predicate` holds, or null. The pointer lives as long as the element.
    template <class Range, class P>
    static auto Find(Range&& array, P&& predicate) -> decltype(&*std::begin(array)) {
        if (IsNull(predicate)) return nullptr;
        for (auto& element : array)
            if (predicate(element)) return &element;
        return nullptr;
    }
    /// The index of the first element for which `predicate` holds, or -1.
    template <class Range, class P>
    static int IndexOf(Range&& array, P&& predicate) {
        if (IsNull(predicate)) return -1;
        int index = 0;
        for (auto& element : array) {
            if (predicate(element)) return index;
            ++index;
        }
        return -1;
    }

private:
    template <class F>
    struct IsFunction : std::false_type {};
    template <class R, class... A>
    struct IsFunction<std::function<R(A...)>> : std::true_type {};

    template <class F>
    static bool IsNull(const F& f) {
        if constexpr (std::is_pointer_v<F> || IsFunction<F>::value) {
            return !f;
        } else {
            return false;
        }
    }
};
