#pragma once

// The benches read their options with CLI11, as torv does; this is the
// one place that turns a parse into an exit code.

#include <optional>

#include <CLI/CLI.hpp>

namespace torv {

// Parses argv into app's options. Empty when the bench should go on;
// otherwise the code to exit with: 0 after --help, 2 after a bad option.
inline std::optional<int> ParseBenchOptions(CLI::App& app, int argc, char** argv)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return 2;
    }
    return std::nullopt;
}

}  // namespace torv
