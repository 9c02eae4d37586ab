# Our own code builds with every warning on; dependencies come in as system headers. Warnings are
# errors where we build (MORA_WERROR, which the test command and CI turn on), so that people building
# with another compiler version are not stopped by a warning it adds.
function(mora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${MORA_WERROR}>:-Werror>)
endfunction()

# mora_library(<target> <namespace> <name> [sources...]): one of the exported engine libraries,
# usable in this tree and, after `cmake --install`, as <namespace>::<name>.
function(mora_library target namespace name)
  add_library(${target} STATIC ${ARGN})
  add_library(${namespace}::${name} ALIAS ${target})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:include/MoraEngine>)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  mora_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY MORA_EXPORTED_${namespace} ${target})
endfunction()

# mora_executable(<target> [sources...]): a program of ours; it lands in build/bin.
function(mora_executable target)
  add_executable(${target} ${ARGN})
  mora_warnings(${target})
endfunction()
