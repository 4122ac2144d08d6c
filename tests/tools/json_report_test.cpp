#include "support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

// The tool's JSON reports read back as JSON whatever the files are called:
// quotes, backslashes, control characters and bytes that are no UTF-8 in a
// path, as a file system allows them all.

namespace {

/// What the command printed on its standard output.
std::string output_of(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer;
    for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        out.append(buffer.data(), got);
    pclose(pipe);
    return out;
}

std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

TEST(JsonReport, EveryCommandsReportReadsBackWithItsPaths)
{
    TempFolder root;
    const char SQUARE[] = "1 1 2 4 100 100 300 100 300 300 100 300";
    struct Name {
        const char* label;
        std::string file;
        /// The path as the report gives it: a byte that is no UTF-8 is
        /// U+FFFD there.
        std::string reported;
    };
    const Name names[] = {
        {"plain", "square", "square"},
        {"quotes and backslashes", "a \"quoted\" \\ name", "a \"quoted\" \\ name"},
        {"a tab", "tab\there", "tab\there"},
        {"a byte that is no UTF-8", "latin\xe9", "latin\xef\xbf\xbd"},
    };
    for (const Name& name : names) {
        SCOPED_TRACE(name.label);
        const std::string path = root / name.file;
        write_file(path, SQUARE);
        for (const char* command : {"check", "solve --seconds 5", "rate --seconds 5"}) {
            SCOPED_TRACE(command);
            const std::string text = output_of(std::string(QUANDREL_LEVELS_TOOL) + " " + command + " --format json " +
                                               quoted(path) + " 2>/dev/null");
            nlohmann::json report;
            ASSERT_NO_THROW(report = nlohmann::json::parse(text)) << text;
            const nlohmann::json& entries = report.contains("files") ? report["files"] : report["levels"];
            ASSERT_EQ(entries.size(), 1u) << text;
            EXPECT_EQ(entries[0]["path"], root.path() + "/" + name.reported);
        }
    }
    // A solution's shares are the game's one-decimal shares.
    const nlohmann::json solved = nlohmann::json::parse(
        output_of(std::string(QUANDREL_LEVELS_TOOL) + " solve --format json " + quoted(root / "square")));
    EXPECT_EQ(solved["levels"][0]["shares"], nlohmann::json::parse("[50, 50]"));
    EXPECT_EQ(solved["perfect"], 1);
}

} // namespace
