#pragma once
#include <stdexcept>

namespace engine {

/// Raised by an operation that a type declares but cannot perform (for example restarting a routine).
class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace engine
