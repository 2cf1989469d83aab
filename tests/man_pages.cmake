# Renders both manual pages with man -l and looks for what each must hold.
find_program(MAN man REQUIRED)
set(expect_aeroscribe "--data-dir" "EXIT STATUS" "FILES" "KEYSTORE.ERR" "EXAMPLES" "aeroscribe-data")
set(expect_aeroscribe-data "import" "check" "rebuild" "export" "--routes" "--dry-run" "--format" "--box"
    "EXIT STATUS" "IMPORTED.CSV" "FPDATA.ASB" "EXAMPLES" "winds" "WINDS.ASB")
foreach(page aeroscribe aeroscribe-data)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=100 ${MAN} -l ${MAN_DIR}/${page}.1
                  OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "man -l ${page}.1 failed (${code}): ${warnings}")
  endif()
  # man hyphenates and uses Unicode hyphens for some; compare on plain ASCII.
  string(REPLACE "‐" "-" text "${text}")
  string(REPLACE "−" "-" text "${text}")
  foreach(word IN LISTS expect_${page})
    string(FIND "${text}" "${word}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${page}(1) lacks \"${word}\":\n${text}")
    endif()
  endforeach()
endforeach()
message(STATUS "both pages render")
