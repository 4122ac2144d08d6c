# What the browser's build changes in the compilation of every target, for
# the page that web/ makes. Emscripten's compiler finds its own SDL 1.2,
# SDL_ttf and SDL_mixer (JavaScript stand-ins over the canvas and Web
# Audio), so the libraries that the desktop finds with pkg-config are empty
# here. The core's -ffp-contract=off holds as on the desktop.

# The game catches the geometry's exceptions: emscripten leaves catching
# out unless asked. WebAssembly's own exceptions, which every current
# browser runs, make a module a fifth smaller than emscripten's JavaScript
# ones (bench/README.md).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(PkgConfig::SDL INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::MIXER INTERFACE IMPORTED GLOBAL)

# The data folder the browser's entry searches: the one the page's data
# file is unpacked into. No slash at its end: the game appends "/levels".
set(QUANDREL_DATA_FOLDERS "/quandrel")
