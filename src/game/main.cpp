#include "files/data_folders.h"
#include "game/game.h"
#include "sharing/share_code.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

const char USAGE[] = "usage: quandrel [--scale N] [--play CODE]\n"
                     "  --scale N     show the window at a scale of 1, 2 or 3\n"
                     "  --play CODE   play the level of a share code first\n";

} // namespace

int main(int argc, char** argv)
{
    GameOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--scale") {
            const char* value = i + 1 < argc ? argv[++i] : "";
            if (std::strlen(value) != 1 || value[0] < '1' || value[0] > '0' + LARGEST_SCALE) {
                std::cerr << "quandrel: --scale takes 1, 2 or 3\n" << USAGE;
                return 2;
            }
            options.scale = value[0] - '0';
        } else if (argument == "--play") {
            if (i + 1 >= argc) {
                std::cerr << "quandrel: --play takes a share code\n" << USAGE;
                return 2;
            }
            DecodedCode decoded = decode_share_code(argv[++i]);
            if (!decoded.shared) {
                std::cerr << "quandrel: the code cannot be played: " << decoded.error << "\n";
                return 1;
            }
            options.shared = std::move(decoded.shared);
        } else if (argument == "--help" || argument == "-h") {
            std::cout << USAGE;
            return 0;
        } else {
            std::cerr << "quandrel: unknown option " << argument << "\n" << USAGE;
            return 2;
        }
    }
    // Whole milliseconds, for machines slower than the second was made for.
    // A count beyond what a long long holds is read as the largest one
    // (strtoll's own clamp), and the search takes any count beyond its
    // clock's reach as the longest the clock can count.
    if (const char* budget = std::getenv("QUANDREL_HINT_MILLISECONDS")) {
        char* end = nullptr;
        const long long milliseconds = std::strtoll(budget, &end, 10);
        if (end != budget && *end == '\0' && milliseconds > 0)
            options.hint_budget = std::chrono::milliseconds(milliseconds);
    }
    Game game(0, DATA_FOLDERS, options);
    game.run();
    return 0;
}
