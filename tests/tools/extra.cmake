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
