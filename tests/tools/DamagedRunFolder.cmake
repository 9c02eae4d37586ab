# Makes WORKING_DIRECTORY a run folder of the game whose files are those of RUN_DIR (linked, not
# copied), except one, FILE (media/sky.jpg, ColTex.psh), which DAMAGE spoils:
#   missing  the file is not there
#   garbled  it holds text that is no image, model or shader
#   cut      it holds the first half of the original (a text file: a model or shader)
#   broken   a shader that does not compile
# Included by ExpectRun.cmake before the game runs there.
foreach(setting IN ITEMS WORKING_DIRECTORY RUN_DIR FILE DAMAGE)
  if("${${setting}}" STREQUAL "")
    message(FATAL_ERROR "DamagedRunFolder.cmake needs ${setting}")  # never empty the wrong folder
  endif()
endforeach()
file(REMOVE_RECURSE "${WORKING_DIRECTORY}")
file(MAKE_DIRECTORY "${WORKING_DIRECTORY}/media")
file(GLOB media RELATIVE "${RUN_DIR}" "${RUN_DIR}/media/*")
file(GLOB shaders RELATIVE "${RUN_DIR}" "${RUN_DIR}/*.vsh" "${RUN_DIR}/*.psh")
foreach(file IN LISTS media shaders)
  if(NOT file STREQUAL FILE)
    file(CREATE_LINK "${RUN_DIR}/${file}" "${WORKING_DIRECTORY}/${file}" SYMBOLIC)
  endif()
endforeach()

set(damaged "${WORKING_DIRECTORY}/${FILE}")
if(DAMAGE STREQUAL "garbled")
  file(WRITE "${damaged}" "Nothing but words where a picture should be.\n")
elseif(DAMAGE STREQUAL "cut")
  file(SIZE "${RUN_DIR}/${FILE}" size)
  math(EXPR half "${size} / 2")
  file(READ "${RUN_DIR}/${FILE}" content LIMIT ${half})
  file(WRITE "${damaged}" "${content}")
elseif(DAMAGE STREQUAL "broken")
  file(WRITE "${damaged}" "#version 330 core\nvoid main() { undeclared = 1.0; }\n")
elseif(NOT DAMAGE STREQUAL "missing")
  message(FATAL_ERROR "unknown damage ${DAMAGE}")
endif()
