/*
 * Turns the program's arguments into an AppOptions using CLI11. The constructor declares the
 * options and binds each to a variable: plain ones write straight into _options, while those
 * needing conversion or a "was it given" test land in Raw first. Parse then runs the parser and,
 * only if that succeeds, copies the Raw values over. ParseSize and ParseInsets serve twice, as
 * validators during parsing and as converters afterwards, so both stages accept the same texts.
 */
#include "engine/app/CommandLine.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <tuple>
#include <vector>

#include <CLI/CLI.hpp>

namespace engine {

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // Exactly three conversions must succeed: "540x960" fills w, x and h, "540" stops at one, and
    // "540x960p" also fills rest, giving four, so trailing text is refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

std::optional<std::array<float, 4>> ParseInsets(const std::string& text) {
    std::array<float, 4> v{};
    char rest = 0;
    if (std::sscanf(text.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &rest) != 4) return std::nullopt;
    // %f also reads "inf" and "nan"; NaN would slip past the f < 0 test alone, hence the isfinite
    // check.
    for (float f : v)
        if (!std::isfinite(f) || f < 0) return std::nullopt;
    return v;
}

// Values whose AppOptions field is optional are parsed here and copied over when given.
struct CommandLine::Raw {
    std::string programName;
    float fixedDt = 0;
    uint32_t seed = 0;
    int level = 0;
    std::string dataDir, screenshot, size, safeArea;
    std::vector<std::string> assets;
    // Handles to options owned by the CLI::App; their count() tells a value that was given from
    // the default, so an explicit "--seed 0" still counts as a seed.
    CLI::Option* fixedDtOption = nullptr;
    CLI::Option* seedOption = nullptr;
    CLI::Option* levelOption = nullptr;
};

// The parser keeps references into _options and *_raw, so both must stay in place while it lives.
// The name is copied into the app first and moved into Raw only in the body.
CommandLine::CommandLine(std::string programName)
    : _raw(std::make_unique<Raw>()), _app(std::make_unique<CLI::App>("A physics game of ragdolls and traps.", programName)) {
    _raw->programName = std::move(programName);
    CLI::App& app = *_app;
    AppOptions& o = _options;
    Raw& r = *_raw;
    app.add_flag("--headless", o.headless, "Run with no window and no GL");
    app.add_flag("--offscreen", o.offscreen, "Render without a window (screenshots)");
    app.add_option("--frames", o.frames, "Run N frames, then exit with code 0 (0: until quit)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    r.fixedDtOption = app.add_option("--fixed-dt", r.fixedDt, "Every frame lasts S seconds (deterministic runs)")
                          ->type_name("S")
                          ->check(CLI::PositiveNumber);
    app.add_option("--data-dir", r.dataDir, "Keep save data and preferences in DIR")->type_name("DIR");
    // Each --assets takes exactly one directory, so the argument after it is not swallowed as
    // another; repeating the option appends to the list in command-line order.
    app.add_option("--assets", r.assets, "Extra resource root searched before the built-in assets (repeatable)")
        ->type_name("DIR")
        ->type_size(1)
        ->allow_extra_args(false)
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
    r.seedOption = app.add_option("--seed", r.seed, "Seed of the random number generator")->type_name("N");
    r.levelOption = app.add_option("--level", r.level, "Start at level N")->type_name("N");
    app.add_flag("--editor", o.editor, "Editor run: diagnostic logs and debug keys");
    app.add_option("--screenshot", r.screenshot, "Write a PNG of the last frame to FILE")->type_name("FILE");
    app.add_flag("--autoplay", o.autoplay, "A bot drags the ragdolls into the hazards");
    app.add_flag("--offline", o.offline, "Behave as if the internet were not reachable");
    app.add_flag("--verbose", o.verbose, "Log the work of every frame");
    app.add_flag("--gles", o.gles, "Render through an OpenGL ES 3.0 context, as on phones");
    // A validator accepts by returning an empty string; any other text becomes the error message.
    app.add_option("--size", r.size, "Window (or offscreen) size, e.g. 540x960")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& text) { return ParseSize(text) ? std::string() : "expected WxH with whole numbers from 1 to 16384"; }, "WxH"));
    app.add_option("--safe-area", r.safeArea, "Safe-area insets in pixels, as a notched phone reports them")
        ->type_name("L,T,R,B")
        ->check(CLI::Validator(
            [](std::string& text) { return ParseInsets(text) ? std::string() : "expected four numbers of 0 or more, L,T,R,B"; },
            "L,T,R,B"));
    app.add_option("--language", o.language, "Language of the texts: zh, en or ja (default: the setting, then the device's)")
        ->type_name("CODE")
        ->check(CLI::IsMember({"zh", "en", "ja"}));
}

// Defined here because destroying the unique_ptr members needs the complete types Raw and
// CLI::App.
CommandLine::~CommandLine() = default;

std::optional<int> CommandLine::Parse(int argc, const char* const* argv) { return Parse(argc, argv, std::cout, std::cerr); }

std::optional<int> CommandLine::Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    try {
        _app->parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a help request as an exception too, with exit code 0; exit() then prints
        // the help to out and returns that 0.
        if (e.get_exit_code() == 0) return _app->exit(e, out, err); // --help
        err << _raw->programName << ": " << e.what() << "\nRun '" << _raw->programName << " --help' to see the options.\n";
        return 2;
    }
    const Raw& r = *_raw;
    if (r.fixedDtOption->count() > 0) _options.fixedDt = r.fixedDt;
    if (r.seedOption->count() > 0) _options.seed = r.seed;
    if (r.levelOption->count() > 0) _options.level = r.level;
    // Without --size the text is empty, ParseSize returns nothing, and width and height keep their
    // 0, which leaves the size to the host.
    if (auto size = ParseSize(r.size)) std::tie(_options.width, _options.height) = *size;
    if (auto insets = ParseInsets(r.safeArea)) _options.safeArea = *insets;
    _options.dataDir = r.dataDir;
    _options.screenshot = r.screenshot;
    _options.assetDirs.assign(r.assets.begin(), r.assets.end());
    _options.assetsRoot = DefaultAssetsRoot();
    return std::nullopt;
}

} // namespace engine
