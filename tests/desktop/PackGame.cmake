# Packs the game with CPack as a Debian package and checks it without installing it: its contents,
# its declared dependencies (derived from the binary, and those the program loads at run time), and
# that the game unpacked from it starts from another folder.
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<folder> -DGAME=<name> -DGAME_ID=<id> -P PackGame.cmake
include(${CMAKE_CURRENT_LIST_DIR}/DesktopSteps.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
run_step("Packing" COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${WORK_DIR})
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${WORK_DIR}, found: ${packages}")
endif()

run_step("Reading the package's fields" COMMAND dpkg-deb -f ${packages} Package Section Depends)
set(fields "${step_output}")
foreach(expected IN ITEMS "Package: ${GAME}\n" "Section: games\n"
    # found by dpkg-shlibdeps in the binary
    "libc6 (>=" "libstdc++6 (>=" "libsdl2-2.0-0 (>=" "libepoxy0 (>=" "libpng16-16 (>=" "libturbojpeg0 (>="
    "libfreetype6 (>=" "libfontconfig1 (>=" "libirrlicht1.8 (>="
    # loaded or looked up at run time
    "libgl1" "libegl1" "fonts-comic-neue" "fonts-liberation")
  string(FIND "${fields}" "${expected}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "the package's fields lack '${expected}':\n${fields}")
  endif()
endforeach()

run_step("Listing the package" COMMAND dpkg-deb -c ${packages})
set(listing "${step_output}")
foreach(expected IN ITEMS ./usr/bin/${GAME} ./usr/share/${GAME}/media/island.x ./usr/share/${GAME}/DiffuseTex.vsh
    ./usr/share/applications/${GAME_ID}.desktop ./usr/share/metainfo/${GAME_ID}.metainfo.xml
    ./usr/share/icons/hicolor/48x48/apps/${GAME}.png)
  string(FIND "${listing}" " ${expected}\n" found)
  if(found EQUAL -1)
    message(SEND_ERROR "the package lacks ${expected}")
  endif()
endforeach()
# The engine's development files are not the game's.
if(listing MATCHES " \\./usr/(include|lib)/")
  message(SEND_ERROR "the package holds the engine's development files:\n${listing}")
endif()

set(root ${WORK_DIR}/root)
run_step("Unpacking" COMMAND dpkg-deb -x ${packages} ${root})
menu_command(${root}/usr/share/applications/${GAME_ID}.desktop command)
if(NOT command STREQUAL "/usr/bin/${GAME}")
  message(SEND_ERROR "the package's menu entry starts '${command}', not /usr/bin/${GAME}")
endif()
play_from(${WORK_DIR}/elsewhere ${root}/usr/bin/${GAME})
