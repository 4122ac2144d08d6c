// Saves the variants of a large progress file in turn, over and over,
// until it is killed: the victim of the test that kills the game while it
// saves. After each save it writes the saved variant's digit to standard
// output, so that the test knows a whole file is in place.

#include "large_progress.h"

#include <iostream>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: progress_saver PROGRESS_FILE" << std::endl;
        return 2;
    }
    std::vector<LevelLibrary> libraries;
    for (int variant = 0; variant < LARGE_VARIANTS; ++variant)
        libraries.push_back(large_library(variant, argv[1]));
    for (unsigned long count = 0;; ++count) {
        const int variant = int(count % LARGE_VARIANTS);
        save_progress(libraries[std::size_t(variant)]);
        const char digit = char('0' + variant);
        // The test has gone: nobody is left to kill us.
        if (write(STDOUT_FILENO, &digit, 1) != 1)
            return 1;
    }
}
