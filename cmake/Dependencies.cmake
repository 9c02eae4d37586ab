# Every dependency comes from Debian packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
# Xlib, where SDL runs on X11: the window layer notices windows destroyed by other clients.
find_package(X11 REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
# stb_image (libstb-dev) reads BMP and TGA; its implementation is compiled into the D3DX layer.
find_path(STB_IMAGE_INCLUDE_DIR stb/stb_image.h REQUIRED)

# Debian's Irrlicht 1.8 ships neither a CMake package nor a pkg-config file.
find_path(IRRLICHT_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht REQUIRED)
find_library(IRRLICHT_LIBRARY Irrlicht REQUIRED)
if(NOT TARGET Irrlicht::Irrlicht)
  add_library(Irrlicht::Irrlicht UNKNOWN IMPORTED)
  set_target_properties(Irrlicht::Irrlicht PROPERTIES
    IMPORTED_LOCATION ${IRRLICHT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${IRRLICHT_INCLUDE_DIR})
endif()

if(MORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(MORA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  # Only bench/ImportVsAssimp uses Assimp, to compare imports; the engine never links it.
  find_package(assimp CONFIG QUIET)
  if(NOT assimp_FOUND)
    message(STATUS "Assimp not found (libassimp-dev): ImportVsAssimp is not built")
  endif()
endif()
