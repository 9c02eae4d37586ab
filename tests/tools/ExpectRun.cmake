# Runs a program and checks what people would see: its exit code and the texts it prints.
#   cmake -DEXIT_CODE=<n> -DEXPECT_0=<text> [-DEXPECT_1=<text> ...] [-DREJECT_0=<text> ...]
#         [-DWORKING_DIRECTORY=<dir>] [-DPREPARE=<script> <its settings>]
#         -P ExpectRun.cmake -- <program> <arguments...>
# Every EXPECT_<i> text (i from 0 on, without gaps) must appear, as written, in what the program
# writes to standard output or standard error; no REJECT_<i> text may.
set(command)
set(seen_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(seen_separator)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no program given after --")
endif()
if(DEFINED PREPARE)
  include(${PREPARE})
endif()
if(NOT DEFINED WORKING_DIRECTORY)
  set(WORKING_DIRECTORY ".")
endif()

execute_process(COMMAND ${command}
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
message("${output}")

if(NOT exit_code STREQUAL "${EXIT_CODE}")
  message(SEND_ERROR "exit code ${exit_code}, expected ${EXIT_CODE}")
endif()
set(index 0)
while(DEFINED EXPECT_${index})
  string(FIND "${output}" "${EXPECT_${index}}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "missing from the output: ${EXPECT_${index}}")
  endif()
  math(EXPR index "${index} + 1")
endwhile()
set(index 0)
while(DEFINED REJECT_${index})
  string(FIND "${output}" "${REJECT_${index}}" found)
  if(NOT found EQUAL -1)
    message(SEND_ERROR "in the output, but should not be: ${REJECT_${index}}")
  endif()
  math(EXPR index "${index} + 1")
endwhile()
