# Builds the two programs as the run command does (those targets only, here
# relinked), runs `cmake --install BUILD_DIR` into PREFIX and looks for every
# file the README promises, then renders the installed pages with man.
file(REMOVE_RECURSE ${PREFIX} ${BUILD_DIR}/man)
file(REMOVE ${BUILD_DIR}/aeroscribe ${BUILD_DIR}/aeroscribe-data)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target aeroscribe aeroscribe-data
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "building the two programs failed (${code}):\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${code}):\n${out}${err}")
endif()
foreach(file bin/aeroscribe bin/aeroscribe-data share/aeroscribe/WMM2025.COF
             share/bash-completion/completions/aeroscribe share/bash-completion/completions/aeroscribe-data
             share/man/man1/aeroscribe.1 share/man/man1/aeroscribe-data.1)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "cmake --install left out ${file}")
  endif()
endforeach()
find_program(MAN man REQUIRED)
foreach(page aeroscribe aeroscribe-data)
  execute_process(COMMAND ${MAN} -l ${PREFIX}/share/man/man1/${page}.1
                  OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE code)
  if(NOT code EQUAL 0 OR NOT text MATCHES "EXIT STATUS")
    message(FATAL_ERROR "the installed ${page}(1) does not render (${code}): ${warnings}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed as the README says")
