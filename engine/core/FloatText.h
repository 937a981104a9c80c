#pragma once
#include <string>
#include <string_view>

/// Number text that does not depend on the C or C++ locale: '.' is always the decimal
/// separator, whatever the process culture says. Save files, templates and logs use these.
namespace engine {

/// Shortest text that reads back as exactly the same float ("0.1", "1", "1e+20", "-0", "inf", "nan").
std::string FormatFloat(float value);
/// Shortest text that reads back as exactly the same double.
std::string FormatDouble(double value);

/// Parses a whole string as a float: optional '+' or '-', decimal or exponent form, "inf" and "nan".
/// Surrounding spaces, trailing characters and out-of-range values fail; on failure `out` is unchanged.
bool ParseFloat(std::string_view text, float& out);
/// As ParseFloat, for doubles.
bool ParseDouble(std::string_view text, double& out);
/// Parses a whole string as a 32-bit decimal integer with an optional '+' or '-'.
/// Surrounding spaces, trailing characters and overflow fail; on failure `out` is unchanged.
bool ParseInt(std::string_view text, int& out);

} // namespace engine
