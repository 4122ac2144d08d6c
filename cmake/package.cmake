# The Debian package: `make package` configures a tree for /usr, with the
# game's data under share/games, and runs CPack on it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: cut polygons into parts of equal area")
set(CPACK_PACKAGE_DESCRIPTION
    "Each level of Quandrel shows polygons and says how many parts it wants and how many straight lines the player may draw. When the lines are used up, the pieces are judged by how equal their areas are. The package holds the game, its level packs and quandrel-levels, which checks and solves level files for their authors.")
set(CPACK_PACKAGE_CONTACT "Quandrel developers <developers@quandrel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, and the font the data folder links to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl1.2debian, libsdl-ttf2.0-0, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed through DESTDIR, as the font link expects.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
