#pragma once
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/AppOptions.h"

namespace CLI {
class App;
}

namespace engine {

/// "540x960" as a width and height from 1 to 16384; nothing when it is not one.
std::optional<std::pair<int, int>> ParseSize(const std::string& text);
/// "L,T,R,B" as four finite insets of 0 or more; nothing when it is not.
std::optional<std::array<float, 4>> ParseInsets(const std::string& text);

/// The command-line parser of the game executable. It knows the engine's options (AppOptions);
/// the game adds its own to app() before Parse. Not copyable: the parser refers into itself.
class CommandLine {
public:
    explicit CommandLine(std::string programName = "ragdoll");
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    /// The underlying parser, for adding options before Parse (`#include <CLI/CLI.hpp>`).
    CLI::App& app() { return *_app; }

    /// Parses the arguments (argv[0] is the program). Returns nothing when the program should go
    /// on with options(); otherwise the exit code to stop with: 0 after printing the help to
    /// `out`, 2 after printing the error to `err` (an unknown option, a bad value).
    std::optional<int> Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
    /// Parse printing to stdout and stderr.
    std::optional<int> Parse(int argc, const char* const* argv);

    const AppOptions& options() const { return _options; }

private:
    struct Raw;
    AppOptions _options;
    std::unique_ptr<Raw> _raw;
    std::unique_ptr<CLI::App> _app;
};

} // namespace engine
