# The data tool's tests run the command itself (exit codes, a killed import) and
# find the magnetic model next to it, where the build puts it.
target_compile_definitions(test_tools PRIVATE AERO_DATA_BINARY="$<TARGET_FILE:aeroscribe-data>")
add_dependencies(test_tools aeroscribe-data)
find_program(AERO_XMLLINT xmllint)
if(AERO_XMLLINT)
  target_compile_definitions(test_tools PRIVATE AERO_XMLLINT="${AERO_XMLLINT}")
else()
  message(WARNING "xmllint not found (libxml2-utils): the GPX schema test fails")
endif()
# gpsbabel, a real client of GPX files, reads what export writes.
find_program(AERO_GPSBABEL gpsbabel)
if(NOT AERO_GPSBABEL)
  set(AERO_GPSBABEL gpsbabel)
  message(WARNING "gpsbabel not found (Debian package gpsbabel): the GPX client test fails")
endif()
target_compile_definitions(test_tools PRIVATE AERO_GPSBABEL="${AERO_GPSBABEL}")
