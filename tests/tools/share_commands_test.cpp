// quandrel-levels encode and decode, run as an author runs them: the code
// on one line, the level printed back to the bits of its file, and each
// refusal with its reason and exit status.

#include "levels/level_file.h"
#include "levels/level_text.h"
#include "sharing/share_code.h"
#include "support/same_level.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

struct ToolRun {
    // Stays -1 unless the command exits normally; no case expects -1, so such a run cannot pass
    // for a refusal.
    int status = -1;
    std::string out;
    std::string err;
};

/// The tool run with the arguments (shell words), its output and exit status.
ToolRun run_tool(const TempFolder& folder, const std::string& arguments)
{
    const std::string out = folder / "stdout";
    const std::string err = folder / "stderr";
    // The output paths are quoted against spaces in the folder's name, while the arguments go in
    // as they are, so a caller decides what is one shell word and what is several. Input comes
    // from /dev/null, so a tool that reads it meets the end at once instead of waiting.
    const std::string command =
        std::string(QUANDREL_LEVELS_TOOL) + " " + arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Both files are complete by now, since system() returns only when the command has ended. The
    // next run in the same folder overwrites them.
    run.out = read_file(out);
    run.err = read_file(err);
    return run;
}

TEST(ShareCommands, AFileEncodesToOneLineThatDecodesToItsLevel)
{
    TempFolder folder;
    struct Case {
        const char* label;
        const char* text;
    };
    // The second level holds values that a careless round trip would change: negative zero, which
    // compares equal to zero, 1e-45, which reads as the smallest float above zero, and decimals
    // that no float holds exactly.
    const Case cases[] = {
        {"whole vertices", "2 2 4\n4 100 100 300 100 300 300 100 300\n4 350 100 550 100 550 300 350 300\n"},
        {"odd floats", "1 1 2\n5 -0 0.1 200.5 1e-45 199.99998 200 0.333333343 200 -0 123.456789\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = folder / "level";
        write_file(file, c.text);
        const ToolRun encoded = run_tool(folder, "encode --seconds 30 '" + file + "'");
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        EXPECT_EQ(encoded.err, "");
        // On empty output size() - 1 would wrap round and back() would be undefined, so the test
        // has to stop here.
        ASSERT_FALSE(encoded.out.empty());
        // Takes off one character, checked next to be the newline. With no space or newline left
        // inside, the output is a single line holding a single word.
        const std::string code = encoded.out.substr(0, encoded.out.size() - 1);
        EXPECT_EQ(encoded.out.back(), '\n');
        EXPECT_EQ(code.find_first_of(" \n"), std::string::npos) << code;
        EXPECT_EQ(code.rfind(SHARE_CODE_PREFIX, 0), 0u) << code;
        const Level level = read_level_file(file);
        // Decoded in the test itself first, so a fault in encode shows apart from one in the
        // tool's own decode below.
        const DecodedCode decoded = decode_share_code(code);
        ASSERT_TRUE(decoded.shared) << decoded.error;
        expect_same_level(decoded.shared->level, level);

        // Given whole, and in the pieces of a code wrapped over lines.
        for (const std::string& given : {"'" + code + "'", code.substr(0, 9) + " " + code.substr(9)}) {
            // The second form breaks the code after nine characters into two shell words, which
            // decode has to join again.
            const ToolRun printed = run_tool(folder, "decode " + given);
            ASSERT_EQ(printed.status, 0) << printed.err;
            EXPECT_EQ(printed.err, "");
            // The printed text is read back rather than compared as text, so its layout is free as
            // long as the values survive.
            expect_same_level(read_level_text(printed.out), level);
        }
    }
}

TEST(ShareCommands, RefusalsSayWhyWithTheToolsExitStatus)
{
    TempFolder folder;
    // The second vertex has x = 650. Its y is the single character in column 11, so the refusal at
    // column 12 points just past the whole vertex.
    write_file(folder / "off", "1 1 2\n3 0 0 650 0 0 10\n");
    // Three parts of one line across a square: no cut makes them, which
    // the search only gives up on when its time is up.
    write_file(folder / "three", "1 1 3\n4 0 0 10 0 10 10 0 10\n");
    write_file(folder / "square", "1 1 2\n4 100 100 300 100 300 300 100 300\n");
    struct Case {
        const char* label;
        std::string arguments;
        int status;
        /// What standard error starts with.
        std::string err;
    };
    // Status 1 goes with a level or code that was looked at and refused, 2 with a wrong command
    // line or a file that cannot be used. The last case shows the order: Q1-AAAA alone gives 1,
    // but with an unknown option before it the option is refused first, with 2.
    const Case cases[] = {
        {"a file the game refuses", "encode '" + folder / "off" + "'", 1,
         folder / "off" + ": refused at line 2, column 12: polygon 1, vertex 2 (650, 0) is off the board"},
        {"no perfect solution in the time", "encode --seconds 0.2 '" + folder / "three" + "'", 1,
         folder / "three" + ": no perfect solution found in 0.2 s"},
        {"a file that is not there", "encode '" + folder / "none" + "'", 2,
         "quandrel-levels: " + folder / "none" + ": No such file or directory"},
        {"a folder", "encode '" + folder.path() + "'", 2,
         "quandrel-levels: encode takes a level file, not a folder: " + folder.path()},
        {"two files", "encode '" + folder / "square" + "' '" + folder / "square" + "'", 2,
         "quandrel-levels: encode takes one level file"},
        {"no file", "encode", 2, "quandrel-levels: no level file named"},
        {"an option of another command", "encode --perfect '" + folder / "square" + "'", 2,
         "quandrel-levels: unknown option --perfect for encode"},
        {"a bad code", "decode Q1-AAAA", 1,
         "quandrel-levels: the code is cut short: characters are missing from its end\n"},
        {"not a code", "decode hello", 1, "quandrel-levels: this is not a share code: a share code starts with Q1-\n"},
        {"no code", "decode", 2, "quandrel-levels: no share code given"},
        {"an option", "decode --format json Q1-AAAA", 2, "quandrel-levels: unknown option --format for decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ToolRun run = run_tool(folder, c.arguments);
        EXPECT_EQ(run.status, c.status);
        // A refusal leaves standard output empty, so a script that captures it never takes a
        // message for a code or a level.
        EXPECT_EQ(run.out, "");
        // Only the start is compared. A message shorter than expected gives a shorter substr() and
        // so fails, without an exception.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
    }
}

} // namespace
