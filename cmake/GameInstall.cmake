# `cmake --install` installs the game as Debian lays out games (the `game` component): the command
# in bin/; its media, made by mediagen at build time, and the shader files in share/<game>/, where
# the command starts, so it runs from any folder; a menu entry, icons in the hicolor theme's sizes
# and AppStream metainfo in their places under share/.
include(GNUInstallDirs)

set(MORA_GAME_ID engine.mora.SphereArcade)
set(MORA_GAME_HOMEPAGE "https://mora.engine/sphere-arcade" CACHE STRING
  "Where people read about the game; the software centres show the screenshot game.png from there")
set(MORA_GAME_DATADIR ${CMAKE_INSTALL_DATADIR}/${MORA_GAME_NAME})
set(MORA_GAME_ICON_SIZES 16 24 32 48 64 128 256)
set(MORA_DESKTOP_DIR ${PROJECT_BINARY_DIR}/desktop)

# The run folder's `game`, under the command's name; stripped as a target would be (--strip, CPack).
install(PROGRAMS $<TARGET_FILE:game> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${MORA_GAME_NAME} COMPONENT game)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${MORA_GAME_NAME}\")
  endif()" COMPONENT game)
list(TRANSFORM MORA_MEDIA_FILES PREPEND ${MORA_RUN_DIR}/media/ OUTPUT_VARIABLE media_files)
install(FILES ${media_files} DESTINATION ${MORA_GAME_DATADIR}/media COMPONENT game)
list(TRANSFORM MORA_SHADER_FILES PREPEND ${PROJECT_SOURCE_DIR}/shaders/ OUTPUT_VARIABLE shader_files)
install(FILES ${shader_files} DESTINATION ${MORA_GAME_DATADIR} COMPONENT game)

# The icon: the player's sphere, drawn by gameicon at every size the menus ask for.
set(icon_files)
foreach(size IN LISTS MORA_GAME_ICON_SIZES)
  set(icon ${MORA_DESKTOP_DIR}/icons/${size}x${size}/${MORA_GAME_NAME}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MORA_DESKTOP_DIR}/icons/${size}x${size}
    COMMAND gameicon ${size} ${icon}
    DEPENDS gameicon
    COMMENT "Drawing the game's ${size} x ${size} icon"
    VERBATIM)
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
add_custom_target(game-icons ALL DEPENDS ${icon_files})

configure_file(${PROJECT_SOURCE_DIR}/game/desktop/sphere-arcade.metainfo.xml.in
  ${MORA_DESKTOP_DIR}/${MORA_GAME_ID}.metainfo.xml @ONLY)
install(FILES ${MORA_DESKTOP_DIR}/${MORA_GAME_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT game)

# The menu entry names the command by its full path, known only when installing (DesktopEntry.cmake).
install(CODE "
  set(MORA_GAME_NAME ${MORA_GAME_NAME})
  set(MORA_GAME_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(MORA_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/game/desktop/sphere-arcade.desktop.in\")
  set(MORA_DESKTOP_DESTINATION \"${CMAKE_INSTALL_DATADIR}/applications\")
  set(MORA_DESKTOP_NAME ${MORA_GAME_ID}.desktop)
  set(MORA_DESKTOP_WORK \"${MORA_DESKTOP_DIR}/entries\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/DesktopEntry.cmake\")"
  COMPONENT game)
