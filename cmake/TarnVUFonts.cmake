# The display's embedded fonts: Liberation Sans Regular and Bold cut to the
# printable ASCII range and turned into C++ byte arrays at build time.
# Sets TARNVU_FONT_SOURCES (the generated source file).

set(TARNVU_LIBERATION_DIR /usr/share/fonts/truetype/liberation2 CACHE PATH
  "Liberation Sans 2.1.5 (Debian package fonts-liberation2)")
set(tarnvu_font_regular ${TARNVU_LIBERATION_DIR}/LiberationSans-Regular.ttf)
set(tarnvu_font_bold ${TARNVU_LIBERATION_DIR}/LiberationSans-Bold.ttf)
foreach(font_file ${tarnvu_font_regular} ${tarnvu_font_bold})
  if(NOT EXISTS ${font_file})
    message(FATAL_ERROR "${font_file} is missing (Debian package fonts-liberation2)")
  endif()
endforeach()

# Debian's interpreter first: it is the one that sees python3-fonttools.
find_program(TARNVU_FONT_PYTHON python3 HINTS /usr/bin NO_CACHE)
execute_process(
  COMMAND ${TARNVU_FONT_PYTHON} -c "import fontTools"
  RESULT_VARIABLE tarnvu_fonttools_missing
  OUTPUT_QUIET ERROR_QUIET)
if(tarnvu_fonttools_missing)
  message(FATAL_ERROR "${TARNVU_FONT_PYTHON} cannot import fontTools (Debian package python3-fonttools)")
endif()

set(tarnvu_font_script ${PROJECT_SOURCE_DIR}/display/fonts/make_font_data.py)
set(TARNVU_FONT_SOURCES ${CMAKE_BINARY_DIR}/generated/FontData.cpp)
add_custom_command(
  OUTPUT ${TARNVU_FONT_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${TARNVU_FONT_PYTHON} ${tarnvu_font_script} ${tarnvu_font_regular} ${tarnvu_font_bold}
          ${TARNVU_FONT_SOURCES}
  DEPENDS ${tarnvu_font_script} ${tarnvu_font_regular} ${tarnvu_font_bold}
  COMMENT "Cutting the display fonts"
  VERBATIM)
