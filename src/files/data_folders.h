#pragma once

#include <string>
#include <vector>

// Where the game finds what it ships: a search list of data folders, each
// of which may hold the levels folder, the font and the sounds folder. The
// installed data folder is built in; tests and the build tree give lists of
// their own.

/// The built-in search list of data folders, separated by ":".
extern const char DATA_FOLDERS[];
/// The levels folder when no data folder holds one.
constexpr char DEFAULT_LEVELS_FOLDER[] = "./levels";
/// The font when no data folder holds a readable one.
constexpr char DEFAULT_FONT[] = "./font.ttf";
/// The sounds folder when no data folder holds one.
constexpr char DEFAULT_SOUNDS_FOLDER[] = "./sounds";

/// The entries of a search list separated by ":", empty ones left out.
std::vector<std::string> search_entries(const std::string& search_list);

/// The first entry of the search list that holds a "levels" folder, with
/// "/levels" appended; DEFAULT_LEVELS_FOLDER when none does.
std::string find_levels_folder(const std::string& search_list = DATA_FOLDERS);

/// The first "/font.ttf" of an entry of the search list that is a regular
/// file and can be read; DEFAULT_FONT when none is.
std::string find_font(const std::string& search_list = DATA_FOLDERS);

/// The first "/" + name (a path within a data folder) of an entry of the
/// search list that is a regular file and can be read; "./" + name when
/// none is: the fonts of the scripts other than Latin's, for one.
std::string find_data_file(const std::string& name, const std::string& search_list = DATA_FOLDERS);

/// The folder of a data folder that holds the catalogues, one a language.
constexpr char CATALOGUE_FOLDER[] = "locale";
/// The catalogue of a language's code ("fr": "locale/fr.mo"), as
/// find_data_file finds it.
std::string find_catalogue(const std::string& code, const std::string& search_list = DATA_FOLDERS);

/// The first entry of the search list that holds a "sounds" folder, with
/// "/sounds" appended; DEFAULT_SOUNDS_FOLDER when none does.
std::string find_sounds_folder(const std::string& search_list = DATA_FOLDERS);
