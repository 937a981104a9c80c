/*
 * Feeds argument lists to the command line parser and checks the options it fills in, its exit
 * code and its messages. A table covers valid and refused input: an empty exit means that the run
 * goes on and its options are checked, while 2 means that the error text must name the culprit.
 * Separate tests cover the help text, options added by a game and the choice of the default assets
 * directory.
 */
#include <gtest/gtest.h>

#include <array>

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

using engine::AppOptions;
using engine::CommandLine;
namespace fs = std::filesystem;

namespace {

struct ParseOutcome {
    // Empty when the program should go on. A value is the code to end with: 0 after help, 2 after
    // a bad command line.
    std::optional<int> exit;
    std::string out, err;
};

ParseOutcome ParseArgs(CommandLine& cli, std::vector<std::string> args) {
    // Stands for the program name at argv[0]. It has to go in before the pointers are collected,
    // because inserting moves the strings and would leave earlier c_str() results dangling.
    args.insert(args.begin(), "ragdoll");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    ParseOutcome outcome;
    // Both streams are passed in, so the tests can read what would otherwise go to the terminal.
    outcome.exit = cli.Parse(int(argv.size()), argv.data(), out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

struct Case {
    std::string name;
    std::vector<std::string> args;
    std::optional<int> exit;                      ///< nullopt: the run goes on
    std::string errorFragment;                    ///< for exit 2: the message names this
    std::function<void(const AppOptions&)> check; ///< for runs that go on
};

} // namespace

TEST(CommandLineTest, ParsesOptionsAndRejectsBadOnes) {
    const fs::path dirA = fs::path(testing::TempDir()) / "cli_assets_a";
    const fs::path dirB = fs::path(testing::TempDir()) / "cli_assets_b";
    // The directories must exist before parsing, since --assets refuses a missing one, as a row
    // further down checks.
    fs::create_directories(dirA);
    fs::create_directories(dirB);

    const std::vector<Case> cases = {
        {"defaults", {}, std::nullopt, "", [](const AppOptions& o) {
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.offscreen);
             EXPECT_EQ(o.frames, 0);
             // Optional values keep "not given" apart from zero. A seed of 0 is a valid choice,
             // tested below.
             EXPECT_FALSE(o.fixedDt.has_value());
             EXPECT_FALSE(o.seed.has_value());
             EXPECT_FALSE(o.level.has_value());
             EXPECT_TRUE(o.dataDir.empty());
             EXPECT_TRUE(o.assetDirs.empty());
             EXPECT_FALSE(o.assetsRoot.empty());
             EXPECT_FALSE(o.editor || o.autoplay || o.offline || o.verbose);
         }},
        {"everything",
         {"--headless", "--offscreen", "--frames", "5", "--fixed-dt", "0.02", "--seed", "4000000000", "--level", "-3",
          "--data-dir", "/tmp/run", "--screenshot", "shot.png", "--editor", "--autoplay", "--offline", "--verbose"},
         std::nullopt, "", [](const AppOptions& o) {
             EXPECT_TRUE(o.headless && o.offscreen && o.editor && o.autoplay && o.offline && o.verbose);
             EXPECT_EQ(o.frames, 5);
             ASSERT_TRUE(o.fixedDt.has_value());
             EXPECT_FLOAT_EQ(*o.fixedDt, 0.02f);
             // 4000000000 is above the largest signed 32-bit number, 2147483647, but fits an
             // unsigned one. Parsing the seed as an int would fail here.
             EXPECT_EQ(o.seed, std::optional<uint32_t>(4000000000u));
             // The level may be negative, and its "-3" must be read as a value and not as another
             // option. A negative --frames is refused.
             EXPECT_EQ(o.level, std::optional<int>(-3));
             EXPECT_EQ(o.dataDir, fs::path("/tmp/run"));
             EXPECT_EQ(o.screenshot, fs::path("shot.png"));
         }},
        {"equals form and seed zero", {"--frames=3", "--seed=0"}, std::nullopt, "", [](const AppOptions& o) {
             EXPECT_EQ(o.frames, 3);
             EXPECT_EQ(o.seed, std::optional<uint32_t>(0u));
         }},
        {"repeated assets keep their order", {"--assets", dirB.string(), "--assets", dirA.string()}, std::nullopt, "",
         [&](const AppOptions& o) {
             // The directories are given as B, then A, so sorting them by name would be noticed.
             // The default root comes last, behind those given by hand.
             std::vector<fs::path> roots = o.ResourceRoots();
             ASSERT_EQ(roots.size(), 3u);
             EXPECT_EQ(roots[0], dirB);
             EXPECT_EQ(roots[1], dirA);
             EXPECT_EQ(roots[2], o.assetsRoot);
         }},
        {"phone screens", {"--gles", "--size", "540x1170", "--safe-area", "0,90.5,0,60"}, std::nullopt, "",
         [](const AppOptions& o) {
             EXPECT_TRUE(o.gles);
             EXPECT_EQ(o.width, 540);
             EXPECT_EQ(o.height, 1170);
             ASSERT_TRUE(o.safeArea.has_value());
             // The four insets are separated by commas, keep the order given and may have
             // fractions. Fewer than four, a negative one or an infinite one is refused.
             EXPECT_EQ(*o.safeArea, (std::array<float, 4>{0, 90.5f, 0, 60}));
         }},
        {"size is optional", {}, std::nullopt, "", [](const AppOptions& o) {
             // A width of 0 stands for "no size given". It cannot be mistaken for a request,
             // because --size refuses a zero.
             EXPECT_EQ(o.width, 0);
             EXPECT_FALSE(o.safeArea.has_value());
             EXPECT_FALSE(o.gles);
         }},
        {"size without height", {"--size", "540"}, 2, "--size", nullptr},
        {"size of zero", {"--size", "0x960"}, 2, "--size", nullptr},
        {"size with junk", {"--size", "540x960px"}, 2, "--size", nullptr},
        {"huge size", {"--size", "99999x960"}, 2, "--size", nullptr},
        {"three insets", {"--safe-area", "1,2,3"}, 2, "--safe-area", nullptr},
        {"negative inset", {"--safe-area", "0,-4,0,0"}, 2, "--safe-area", nullptr},
        {"infinite inset", {"--safe-area", "0,inf,0,0"}, 2, "--safe-area", nullptr},
        {"unknown option", {"--headless", "--bogus"}, 2, "--bogus", nullptr},
        {"negative frames", {"--frames", "-1"}, 2, "--frames", nullptr},
        {"frames not a number", {"--frames", "ten"}, 2, "--frames", nullptr},
        {"zero frame time", {"--fixed-dt", "0"}, 2, "--fixed-dt", nullptr},
        {"frame time not a number", {"--fixed-dt", "fast"}, 2, "--fixed-dt", nullptr},
        {"level without a value", {"--level"}, 2, "--level", nullptr},
        {"missing assets directory", {"--assets", "/no/such/dir"}, 2, "/no/such/dir", nullptr},
        {"two values after one --assets", {"--assets", dirA.string(), dirB.string()}, 2, dirB.string(), nullptr},
        {"stray argument", {"level3"}, 2, "level3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own parser, so options set by one row cannot reach the next.
        CommandLine cli;
        ParseOutcome outcome = ParseArgs(cli, c.args);
        EXPECT_EQ(outcome.exit, c.exit) << outcome.err;
        // Every refusal has to name the offending option or value and point to --help. Where two
        // directories follow one --assets, the second is what gets named: the option takes one
        // value each time it is written.
        if (c.exit == 2) {
            EXPECT_NE(outcome.err.find(c.errorFragment), std::string::npos) << outcome.err;
            EXPECT_NE(outcome.err.find("--help"), std::string::npos) << outcome.err;
        }
        // The options are examined only if parsing really went on. After an unexpected exit, the
        // comparison above has already failed, and checking them would just add noise.
        if (c.check && !outcome.exit) c.check(cli.options());
    }
}

TEST(CommandLineTest, HelpListsOptionsAndExitsZero) {
    CommandLine cli;
    ParseOutcome outcome = ParseArgs(cli, {"--help"});
    EXPECT_EQ(outcome.exit, std::optional<int>(0));
    // Help that was asked for belongs on the output stream, not the error stream, and ends with 0.
    for (const char* option : {"--headless", "--frames", "--fixed-dt", "--data-dir", "--assets", "--autoplay"})
        EXPECT_NE(outcome.out.find(option), std::string::npos) << option;
}

TEST(CommandLineTest, GameAddsItsOwnOptions) {
    CommandLine cli;
    bool cheat = false;
    std::string table;
    // The parser keeps references to these locals and writes to them while parsing. They have to
    // be registered before Parse and must live until it returns.
    cli.app().add_flag("--cheat", cheat);
    cli.app().add_option("--table", table);
    ParseOutcome outcome = ParseArgs(cli, {"--cheat", "--headless", "--table", "LevelList_b"});
    EXPECT_FALSE(outcome.exit.has_value()) << outcome.err;
    EXPECT_TRUE(cheat);
    EXPECT_EQ(table, "LevelList_b");
    // The engine's own option, placed between the two added ones, is still recognised.
    EXPECT_TRUE(cli.options().headless);
}

TEST(CommandLineTest, AssetsNextToTheExecutableWinOverTheSourceTree) {
    const fs::path root = fs::path(testing::TempDir()) / "cli_default_assets";
    const fs::path installed = root / "bin";
    const fs::path build = root / "build";
    const fs::path source = root / "src";
    // Only the installed directory gets an "assets" folder, and that is the one difference between
    // the two calls below.
    fs::create_directories(installed / "assets");
    fs::create_directories(build);
    EXPECT_EQ(engine::DefaultAssetsRoot(installed, source), installed / "assets");
    // "src" is never created by this test, so the fallback is returned without its directory
    // having to exist.
    EXPECT_EQ(engine::DefaultAssetsRoot(build, source), source / "assets");
    // In this build tree the test binary has no assets beside it.
    EXPECT_EQ(engine::DefaultAssetsRoot(), fs::path(RAGDOLL_SOURCE_DIR) / "assets");
}
