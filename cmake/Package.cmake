# `cpack -G DEB` packs the game (the `game` component of the install rules) as a Debian package that
# installs under /usr. Its library dependencies are derived from the game's binary by
# dpkg-shlibdeps; listed by hand are only what the program loads or looks up at run time, which no
# linker records: the OpenGL and EGL libraries that SDL opens, and the font faces it draws with.
# The engine's development files stay out of the package: they install with `cmake --install`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${MORA_GAME_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Mora developers")
set(CPACK_PACKAGE_CONTACT "Mora developers <dev@mora.engine>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade game: roll a sphere round an island and eat cubes")
set(CPACK_PACKAGE_DESCRIPTION "You roll a sphere on the water around an island, eat cubes to score
and grow, and race an enemy sphere to 120 points. One special cube lets its
eater pull nearby cubes in for a few seconds; when the spheres touch, the one
more than 40 points ahead swallows the other.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${MORA_GAME_HOMEPAGE})
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};game;/")
# The install rules see /usr as their prefix, and the staging folder as DESTDIR: the menu entry
# names the command where the package puts it.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
# Stripped, as Debian ships programs; the build keeps its debugging symbols.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME ${MORA_GAME_NAME})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-comic-neue, fonts-liberation")

include(CPack)
