# Installs the build into a fresh prefix as a player would, checks that the game's files are where
# the desktop looks for them, and starts the game from elsewhere: by its command, which its menu
# entry names, and by a link to it.
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<folder> -DGAME=<name> -DGAME_ID=<id> -DMEDIA=<files>
#         -DICON_SIZES=<sizes> -P InstallGame.cmake
include(${CMAKE_CURRENT_LIST_DIR}/DesktopSteps.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
# A space in the prefix, as in a home folder's name: the menu entry quotes the command.
set(prefix "${WORK_DIR}/a prefix")
run_step("Installing" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix "${prefix}")

set(expected bin/${GAME} share/applications/${GAME_ID}.desktop share/metainfo/${GAME_ID}.metainfo.xml)
foreach(file IN ITEMS Diffuse.vsh DiffuseTex.vsh Col.psh ColTex.psh)
  list(APPEND expected share/${GAME}/${file})
endforeach()
foreach(file IN LISTS MEDIA)
  list(APPEND expected share/${GAME}/media/${file})
endforeach()
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${GAME}.png)
endforeach()
expect_files("${prefix}" ${expected})

play_from(${WORK_DIR}/elsewhere "${prefix}/bin/${GAME}")
file(MAKE_DIRECTORY ${WORK_DIR}/links)
file(CREATE_LINK "${prefix}/bin/${GAME}" ${WORK_DIR}/links/${GAME} SYMBOLIC)
play_from(${WORK_DIR}/elsewhere ${WORK_DIR}/links/${GAME})
menu_command("${prefix}/share/applications/${GAME_ID}.desktop" command)
if(NOT command STREQUAL "${prefix}/bin/${GAME}")
  message(SEND_ERROR "the menu entry starts '${command}', not the installed command")
endif()
