# The two deliverables, TARNVU.vst3 and TARNVU-standalone, from one set of sources.

set(TARNVU_ENGINE_SOURCES
  ${PROJECT_SOURCE_DIR}/engine/TarnVUPlugin.cpp
  ${PROJECT_SOURCE_DIR}/engine/PluginDeclaration.cpp
  ${PROJECT_SOURCE_DIR}/engine/ProcessBlock.cpp)

dpf_add_plugin(TARNVU
  TARGETS vst3 jack
  FILES_DSP ${TARNVU_ENGINE_SOURCES})

target_include_directories(TARNVU PUBLIC
  ${PROJECT_SOURCE_DIR}/build
  ${PROJECT_SOURCE_DIR}/engine)

set(TARNVU_WARNINGS -Wall -Wextra -Wshadow)
target_compile_options(TARNVU-dsp PRIVATE ${TARNVU_WARNINGS})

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
