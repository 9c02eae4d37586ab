# Run while installing: writes the game's menu entry with the full path of its command. The prefix
# is only known now (cmake --install --prefix P), and a prefix outside the PATH must still start the
# game from the menu. Exec quotes the path, so spaces are fine; the few characters that a quoted
# Exec would need escaped are refused with a message instead.
#   MORA_GAME_NAME, MORA_GAME_BINDIR, MORA_DESKTOP_TEMPLATE, MORA_DESKTOP_FILE come from the build.
if(IS_ABSOLUTE "${MORA_GAME_BINDIR}")
  set(MORA_GAME_COMMAND "${MORA_GAME_BINDIR}/${MORA_GAME_NAME}")
else()
  set(MORA_GAME_COMMAND "${CMAKE_INSTALL_PREFIX}/${MORA_GAME_BINDIR}/${MORA_GAME_NAME}")
endif()
if(MORA_GAME_COMMAND MATCHES "[\"\\`$%]")
  message(FATAL_ERROR "The game's menu entry cannot name ${MORA_GAME_COMMAND}: "
                      "install under a folder whose path has none of \" \\ ` $ %")
endif()
configure_file("${MORA_DESKTOP_TEMPLATE}" "${MORA_DESKTOP_FILE}" @ONLY)
