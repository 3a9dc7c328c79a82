# The VST3 test host's sources and include directory, shared by the native
# build (tests/vst3) and any cross build of the host.
set(TARNVU_VST3_HOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PluginInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModuleChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostChangeChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SavedState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuietProcessingChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StateCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostileStateChecks.cpp)

# The kit's plain VST3 interface headers (travesty/*.h), used in place.
set(TARNVU_VST3_HOST_INCLUDES /usr/share/dpf/distrho/src)
