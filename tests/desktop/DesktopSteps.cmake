# Steps shared by the scripts that install and pack the game.

# run_step(<what> [WORKING_DIRECTORY <folder>] COMMAND <program> <arguments>...): fails the test
# with the output when the command fails; its output is left in step_output.
function(run_step what)
  cmake_parse_arguments(STEP "" "WORKING_DIRECTORY" "COMMAND" ${ARGN})
  if(NOT STEP_WORKING_DIRECTORY)
    set(STEP_WORKING_DIRECTORY .)
  endif()
  execute_process(COMMAND ${STEP_COMMAND} WORKING_DIRECTORY ${STEP_WORKING_DIRECTORY}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

# expect_files(<root> <path>...): every path exists under root.
function(expect_files root)
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS "${root}/${path}")
      message(SEND_ERROR "missing: ${root}/${path}")
    endif()
  endforeach()
endfunction()

# The command a menu entry starts, from its Exec line (one path, in quotes or not).
function(menu_command desktop_file out)
  file(STRINGS "${desktop_file}" exec REGEX "^Exec=")
  string(REGEX REPLACE "^Exec=\"?([^\"]*)\"?$" "\\1" command "${exec}")
  set(${out} "${command}" PARENT_SCOPE)
endfunction()

# Plays the game's first frames on SDL's offscreen driver from `folder`, which has no media.
function(play_from folder command)
  file(MAKE_DIRECTORY ${folder})
  set(ENV{SDL_VIDEODRIVER} offscreen)
  run_step("Playing ${command} from ${folder}" WORKING_DIRECTORY ${folder} COMMAND "${command}" --frames 3)
endfunction()
