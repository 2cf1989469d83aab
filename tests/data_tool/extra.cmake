# The data tool's tests run the command itself (exit codes, a killed import) and
# find the magnetic model next to it, where the build puts it.
target_compile_definitions(test_data_tool PRIVATE AERO_DATA_BINARY="$<TARGET_FILE:aeroscribe-data>")
add_dependencies(test_data_tool aeroscribe-data)
find_program(AERO_XMLLINT xmllint)
if(AERO_XMLLINT)
  target_compile_definitions(test_data_tool PRIVATE AERO_XMLLINT="${AERO_XMLLINT}")
else()
  message(WARNING "xmllint not found (libxml2-utils): the GPX schema test fails")
endif()
# gpsbabel, a real client of GPX files, reads what export writes.
find_program(AERO_GPSBABEL gpsbabel)
if(NOT AERO_GPSBABEL)
  set(AERO_GPSBABEL gpsbabel)
  message(WARNING "gpsbabel not found (Debian package gpsbabel): the GPX client test fails")
endif()
target_compile_definitions(test_data_tool PRIVATE AERO_GPSBABEL="${AERO_GPSBABEL}")
# The kill tests run each change of the waypoint files under strace and kill it
# at each of its system calls in turn: the data tool's commands, and the
# program's screens through a small program of their own on a scripted terminal.
add_executable(wpt_screen_run ${CMAKE_SOURCE_DIR}/tests/data_tool/screen_run/wpt_screen_run.cc)
target_include_directories(wpt_screen_run PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wpt_screen_run PRIVATE aero_shell)
target_compile_definitions(test_data_tool PRIVATE AERO_SCREEN_RUN="$<TARGET_FILE:wpt_screen_run>")
add_dependencies(test_data_tool wpt_screen_run)
find_program(AERO_STRACE strace)
if(NOT AERO_STRACE)
  set(AERO_STRACE strace)
  message(WARNING "strace not found (Debian package strace): the kill tests by system call fail")
endif()
target_compile_definitions(test_data_tool PRIVATE AERO_STRACE="${AERO_STRACE}")
