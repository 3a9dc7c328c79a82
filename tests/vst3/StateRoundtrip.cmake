# Saves a state with non-default values (some not whole numbers) through one
# host run and restores it through another: every input parameter must come
# back exactly. Run with -DHOST=... -DBUNDLE=... -DSTATE_FILE=...

set(assignments
  "Input=3.7"
  "Output=-7.25"
  "Response=0.3"
  "Calibration=4"
  "Mode=3"
  "Peak Threshold=1")

# The restored values, as the float values the parameters hold (%.9g).
set(expected_lines
  "Input=3.70000005"
  "Output=-7.25"
  "Response=0.300000012"
  "Calibration=4"
  "Mode=3"
  "Peak Threshold=1"
  "program=0")

# The folder may not exist yet in a fresh build tree, whichever test runs first.
get_filename_component(state_dir ${STATE_FILE} DIRECTORY)
file(MAKE_DIRECTORY ${state_dir})
file(REMOVE ${STATE_FILE})
execute_process(
  COMMAND ${HOST} save-state ${BUNDLE} ${STATE_FILE} ${assignments}
  RESULT_VARIABLE save_result
  OUTPUT_VARIABLE save_output
  ERROR_VARIABLE save_output)
if(NOT save_result EQUAL 0 OR NOT EXISTS ${STATE_FILE})
  message(FATAL_ERROR "save-state failed (${save_result}):\n${save_output}")
endif()

execute_process(
  COMMAND ${HOST} load-state ${BUNDLE} ${STATE_FILE}
  RESULT_VARIABLE load_result
  OUTPUT_VARIABLE load_output
  ERROR_VARIABLE load_errors)
if(NOT load_result EQUAL 0)
  message(FATAL_ERROR "load-state failed (${load_result}):\n${load_output}\n${load_errors}")
endif()

string(REPLACE "\r" "" load_output "${load_output}")
string(REPLACE "\n" ";" printed_lines "${load_output}")
set(missing)
foreach(line IN LISTS expected_lines)
  list(FIND printed_lines "${line}" found)
  if(found EQUAL -1)
    list(APPEND missing "${line}")
  endif()
endforeach()
if(missing)
  string(REPLACE ";" "\n  " missing_text "${missing}")
  message(FATAL_ERROR "load-state did not print:\n  ${missing_text}\nIt printed:\n${load_output}")
endif()
message(STATUS "restored: ${load_output}")
