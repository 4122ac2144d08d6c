# Run by `cmake --install` (see data/CMakeLists.txt): links each of the data
# folder's fonts, given in quandrel_fonts as NAME=TARGET, to the
# distribution's font, in the data folder quandrel_data_dir (absolute, or
# under the install prefix). DESTDIR and the prefix are those of the install
# run, so that staged installs and packages get the links in their tree.
if(IS_ABSOLUTE "${quandrel_data_dir}")
    set(quandrel_data "${quandrel_data_dir}")
else()
    set(quandrel_data "${CMAKE_INSTALL_PREFIX}/${quandrel_data_dir}")
endif()
file(MAKE_DIRECTORY "$ENV{DESTDIR}${quandrel_data}")
foreach(quandrel_pair ${quandrel_fonts})
    string(REGEX REPLACE "=.*" "" quandrel_font_name "${quandrel_pair}")
    string(REGEX REPLACE "^[^=]*=" "" quandrel_font "${quandrel_pair}")
    set(quandrel_font_link "$ENV{DESTDIR}${quandrel_data}/${quandrel_font_name}")
    # A font within the installed tree (a package for /usr) is linked
    # relatively, so that the tree can be staged and moved whole; one
    # outside it (an install to /usr/local or a home folder) absolutely, so
    # that the link does not depend on how the two trees sit.
    string(FIND "${quandrel_font}" "${CMAKE_INSTALL_PREFIX}/" quandrel_font_at)
    if(quandrel_font_at EQUAL 0)
        file(RELATIVE_PATH quandrel_font_target "${quandrel_data}" "${quandrel_font}")
    else()
        set(quandrel_font_target "${quandrel_font}")
    endif()
    message(STATUS "Installing: ${quandrel_font_link} -> ${quandrel_font_target}")
    file(CREATE_LINK "${quandrel_font_target}" "${quandrel_font_link}" SYMBOLIC)
endforeach()
