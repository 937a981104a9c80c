#pragma once
#include <any>
#include <cassert>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace engine {

class RoutineValue;

/// A resumable routine: a C++ coroutine that runs up to its next `co_yield` each time it is
/// advanced and ends with `co_return;` or by falling off its end.
///
///     engine::Routine CoBlink(Renderer* r) { r->enabled = false; co_yield 0.5f; r->enabled = true; }
///
/// What a routine may yield: `nullptr`, an `int32_t`, a `float`, another Routine (moved in:
/// `co_yield CoWait(1.0f);`) or any other copyable value (kept in a std::any). The kind is chosen
/// by the exact type of the expression, never by conversion: `co_yield 1.0` is a double and
/// `co_yield int64_t{1}` a 64-bit integer, both "other" values. `co_await` is not available.
///
/// Lifetimes. The routine's frame owns copies of its parameters, so pass values by value. A
/// member-function routine keeps `this`, so its object must outlive the routine. A lambda
/// routine reads its captures through the closure object, not through the frame: the closure
/// (every capture, by value or by reference) must outlive the routine, so a capturing lambda
/// invoked as a temporary (`[x]() -> Routine { ... }()`) dangles; pass the values as lambda
/// parameters instead.
///
/// Move-only; owns the frame and destroys it (running the destructors of its live locals) when
/// dropped. A default-constructed or moved-from Routine is null. Starts lazily: the body runs
/// nothing until the first MoveNext.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    /// A null routine.
    Routine() noexcept = default;
    /// A null routine; lets functions returning a Routine `return nullptr;`.
    Routine(std::nullptr_t) noexcept {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Whether this holds a routine (finished or not).
    explicit operator bool() const noexcept { return static_cast<bool>(_handle); }
    friend bool operator==(const Routine& routine, std::nullptr_t) noexcept { return !routine._handle; }

    /// Whether the routine has ended (by finishing or by raising an error). A null routine counts as ended.
    bool done() const noexcept { return !_handle || _handle.done(); }

    /// The value of the last yield. Null before the first step and for a null routine.
    const RoutineValue& current() const noexcept;
    /// Mutable access, so that a runner can take a yielded routine out (RoutineValue::TakeRoutine).
    RoutineValue& current() noexcept;

    /// Runs the routine to its next yield. Returns true if it yielded, false if it has finished
    /// (also for a null routine and on every call after the end). An error raised by the body
    /// propagates out of this call; the routine then counts as ended and later calls return false.
    bool MoveNext();

    /// Routines cannot be restarted: always throws NotSupportedError.
    [[noreturn]] void Reset();

private:
    explicit Routine(Handle handle) noexcept : _handle(handle) {}

    Handle _handle;
};

/// What a routine yielded last: nothing, a 32-bit integer, a float, a nested routine (owned here
/// until taken) or any other value.
class RoutineValue {
public:
    enum class Kind : std::uint8_t { Null, Int, Float, Routine, Other };

    Kind kind() const noexcept { return _kind; }
    bool IsNull() const noexcept { return _kind == Kind::Null; }

    /// The yielded integer; only for Kind::Int.
    std::int32_t intValue() const noexcept { assert(_kind == Kind::Int); return _int; }
    /// The yielded float; only for Kind::Float.
    float floatValue() const noexcept { assert(_kind == Kind::Float); return _float; }
    /// The yielded routine (may be null); only for Kind::Routine.
    const Routine& routine() const noexcept { assert(_kind == Kind::Routine); return _routine; }
    /// Moves the yielded routine out; the value keeps Kind::Routine with a null routine.
    Routine TakeRoutine() noexcept { assert(_kind == Kind::Routine); return std::move(_routine); }
    /// The yielded value of any other type; empty unless Kind::Other.
    const std::any& other() const noexcept { return _other; }
    /// The other value as a T, or null when it is not exactly a T.
    template <class T>
    const T* As() const noexcept { return std::any_cast<T>(&_other); }

    void SetNull() noexcept { Release(); _kind = Kind::Null; }
    void SetInt(std::int32_t value) noexcept { Release(); _kind = Kind::Int; _int = value; }
    void SetFloat(float value) noexcept { Release(); _kind = Kind::Float; _float = value; }
    void SetRoutine(Routine&& routine) noexcept { Release(); _kind = Kind::Routine; _routine = std::move(routine); }
    template <class T>
    void SetOther(T&& value) { Release(); _other = std::forward<T>(value); _kind = Kind::Other; }

private:
    // Only the slot of the previous kind can hold anything, so a per-frame null yield touches
    // neither the routine nor the std::any.
    void Release() noexcept {
        if (_kind == Kind::Routine) _routine = nullptr;
        else if (_kind == Kind::Other) _other.reset();
    }

    Kind _kind = Kind::Null;
    union {
        std::int32_t _int = 0;
        float _float;
    };
    Routine _routine;
    std::any _other;
};

/// The coroutine machinery behind Routine; game code never names it.
struct Routine::promise_type {
    RoutineValue value;
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    template <class T>
    std::suspend_always yield_value(T&& yielded) {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<V, std::nullptr_t>) {
            value.SetNull();
        } else if constexpr (std::is_same_v<V, std::int32_t>) {
            value.SetInt(yielded);
        } else if constexpr (std::is_same_v<V, float>) {
            value.SetFloat(yielded);
        } else if constexpr (std::is_same_v<V, Routine>) {
            static_assert(std::is_rvalue_reference_v<T&&> && !std::is_const_v<std::remove_reference_t<T>>,
                          "a yielded Routine is handed over: co_yield std::move(routine)");
            value.SetRoutine(std::move(yielded));
        } else {
            static_assert(std::is_copy_constructible_v<std::decay_t<T>>,
                          "other yielded values are kept in a std::any and must be copyable");
            value.SetOther(std::forward<T>(yielded));
        }
        return {};
    }

    // Routines only yield; awaiting would suspend without a fresh value for the runner to read.
    template <class U>
    void await_transform(U&&) = delete;
};

inline Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
}

inline Routine::~Routine() {
    if (_handle) _handle.destroy();
}

inline bool Routine::MoveNext() {
    if (!_handle || _handle.done()) return false;
    _handle.resume();
    promise_type& promise = _handle.promise();
    if (promise.error) [[unlikely]] std::rethrow_exception(std::exchange(promise.error, nullptr));
    return !_handle.done();
}

inline RoutineValue& Routine::current() noexcept {
    static RoutineValue none;
    if (!_handle) [[unlikely]] {
        none.SetNull();
        return none;
    }
    return _handle.promise().value;
}

inline const RoutineValue& Routine::current() const noexcept {
    return const_cast<Routine*>(this)->current();
}

} // namespace engine
