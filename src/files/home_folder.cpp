#include "files/home_folder.h"

#include <cstdlib>

std::string home_folder()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}
