# The Debian package: `make package` configures a tree for /usr, with the
# game's data under share/games, and runs CPack on it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: cut polygons into parts of equal area")
# Lines of the long description stay within 80 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION [[
Each level of Quandrel shows polygons and says how many parts it wants
and how many straight lines the player may draw. When the lines are used
up, the pieces are judged by how equal their areas are.

The package holds the game, its level packs and quandrel-levels, which
checks and solves level files for their authors.]])
set(CPACK_PACKAGE_CONTACT "Quandrel developers <developers@quandrel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries the programs link; only the fonts the
# data folder links to are named by hand.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-ipafont-gothic, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed through DESTDIR, as the font link expects.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)

# The package's programs ship stripped as Debian strips its own: without
# symbols, without the compiler's notes.
if(QUANDREL_DEBIAN_PACKAGE)
    install(CODE "
        set(quandrel_strip \"${CMAKE_STRIP}\")
        set(quandrel_bindir \"${CMAKE_INSTALL_BINDIR}\")
        set(quandrel_programs $<TARGET_FILE_NAME:quandrel> $<TARGET_FILE_NAME:quandrel-levels>)
    ")
    install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/strip_programs.cmake)
endif()
