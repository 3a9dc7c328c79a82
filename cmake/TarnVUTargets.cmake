# The two deliverables, TARNVU.vst3 and TARNVU-standalone, from one set of sources.

set(TARNVU_ENGINE_SOURCES
  ${PROJECT_SOURCE_DIR}/engine/TarnVUPlugin.cpp
  ${PROJECT_SOURCE_DIR}/engine/PluginDeclaration.cpp
  ${PROJECT_SOURCE_DIR}/engine/ProcessBlock.cpp)

include(${CMAKE_CURRENT_LIST_DIR}/TarnVUFonts.cmake)
set(TARNVU_DISPLAY_SOURCES
  ${PROJECT_SOURCE_DIR}/display/TarnVUUI.cpp
  ${PROJECT_SOURCE_DIR}/display/DrawBackground.cpp
  ${PROJECT_SOURCE_DIR}/display/DrawMeterFace.cpp
  ${PROJECT_SOURCE_DIR}/display/DrawScale.cpp
  ${PROJECT_SOURCE_DIR}/display/DrawNeedles.cpp
  ${PROJECT_SOURCE_DIR}/display/DrawReadouts.cpp
  ${PROJECT_SOURCE_DIR}/display/PresetSelector.cpp
  ${PROJECT_SOURCE_DIR}/display/ControlStrip.cpp
  ${PROJECT_SOURCE_DIR}/display/PointerInput.cpp
  ${TARNVU_FONT_SOURCES})

dpf_add_plugin(TARNVU
  TARGETS vst3 jack
  UI_TYPE opengl
  FILES_DSP ${TARNVU_ENGINE_SOURCES}
  FILES_UI ${TARNVU_DISPLAY_SOURCES})

target_include_directories(TARNVU PUBLIC
  ${PROJECT_SOURCE_DIR}/build
  ${PROJECT_SOURCE_DIR}/engine)

set(TARNVU_WARNINGS -Wall -Wextra -Wshadow)
target_compile_options(TARNVU-dsp PRIVATE ${TARNVU_WARNINGS})
target_include_directories(TARNVU-ui PUBLIC ${PROJECT_SOURCE_DIR}/display)
target_compile_options(TARNVU-ui PRIVATE ${TARNVU_WARNINGS})

# The standalone: JACK through the kit's run-time loader, with the kit's
# bundled RtAudio as the native fallback when no server can be reached.
set_target_properties(TARNVU-jack PROPERTIES OUTPUT_NAME TARNVU-standalone)
target_include_directories(TARNVU-jack PRIVATE ${DPF_ROOT}/distrho/src/jackbridge)
target_compile_definitions(TARNVU-jack PRIVATE HAVE_JACK HAVE_RTAUDIO)
if(WIN32)
  target_link_libraries(TARNVU-jack PRIVATE dsound ole32 winmm)
else()
  find_package(ALSA REQUIRED)
  find_package(Threads REQUIRED)
  target_compile_definitions(TARNVU-jack PRIVATE HAVE_ALSA)
  target_link_libraries(TARNVU-jack PRIVATE ALSA::ALSA Threads::Threads dl)
endif()
