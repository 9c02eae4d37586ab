# Run while installing: installs the game's menu entry with the full path of its command. The prefix
# is only known now (cmake --install --prefix P), and a prefix outside the PATH must still start the
# game from the menu. Exec quotes the path, so spaces are fine; the few characters that a quoted
# Exec would need escaped are refused with a message instead.
#   MORA_GAME_NAME, MORA_GAME_BINDIR, MORA_DESKTOP_TEMPLATE, MORA_DESKTOP_DESTINATION (a folder),
#   MORA_DESKTOP_NAME (the file's name) and MORA_DESKTOP_WORK (a folder of the build) come from the
#   build; MORA_GAME_BINDIR and MORA_DESKTOP_DESTINATION are relative to the prefix unless absolute.
function(under_prefix path out)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

under_prefix("${MORA_GAME_BINDIR}/${MORA_GAME_NAME}" MORA_GAME_COMMAND)
if(MORA_GAME_COMMAND MATCHES "[\"\\`$%]")
  message(FATAL_ERROR "The game's menu entry cannot name ${MORA_GAME_COMMAND}: "
                      "install under a folder whose path has none of \" \\ ` $ %")
endif()
# One entry per destination, so that installs into several prefixes at once do not mix them up.
string(MD5 destination_key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(entry "${MORA_DESKTOP_WORK}/${destination_key}/${MORA_DESKTOP_NAME}")
configure_file("${MORA_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
under_prefix("${MORA_DESKTOP_DESTINATION}" destination)
file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${entry}")
