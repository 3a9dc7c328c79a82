# The kit as every deliverable builds it: a copy of the installed kit in the
# build tree with the small fixes under cmake/kit-patches applied. The installed
# kit stays untouched. Sets DPF_ROOT to the copy.
#
# Re-running the configuration is cheap and leaves unchanged files alone, so a
# reconfigure rebuilds nothing: the tree copy skips files whose timestamps match,
# and each patched file is rewritten only when its patched text changes.

set(TARNVU_INSTALLED_KIT /usr/share/dpf CACHE PATH "The installed plug-in kit")
# Applied in this order, each to the result of those before it: patches that
# touch the same kit file are made against that result.
set(TARNVU_KIT_PATCHES
  ${CMAKE_CURRENT_LIST_DIR}/kit-patches/vst3-state-locale.patch
  ${CMAKE_CURRENT_LIST_DIR}/kit-patches/vst3-optional-output-changes.patch
  ${CMAKE_CURRENT_LIST_DIR}/kit-patches/vst3-parameter-flush.patch
  ${CMAKE_CURRENT_LIST_DIR}/kit-patches/vst3-program-change-in-processor.patch
  ${CMAKE_CURRENT_LIST_DIR}/kit-patches/program-values-to-display.patch
  ${CMAKE_CURRENT_LIST_DIR}/kit-patches/vst3-close-ends-open-edits.patch)

find_program(TARNVU_PATCH_TOOL patch)
if(NOT TARNVU_PATCH_TOOL)
  message(FATAL_ERROR "The 'patch' program is needed to prepare the kit (Debian package patch)")
endif()

set(tarnvu_kit_copy ${CMAKE_BINARY_DIR}/dpf-patched)
set(tarnvu_kit_work ${CMAKE_BINARY_DIR}/dpf-patching)

# The kit files that the patches touch, from their "+++ b/<path>" lines.
set(tarnvu_kit_patched_files)
foreach(patch_file IN LISTS TARNVU_KIT_PATCHES)
  file(STRINGS ${patch_file} target_lines REGEX "^\\+\\+\\+ b/")
  foreach(line IN LISTS target_lines)
    string(REGEX REPLACE "^\\+\\+\\+ b/([^\t ]+).*$" "\\1" kit_path "${line}")
    list(APPEND tarnvu_kit_patched_files ${kit_path})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES tarnvu_kit_patched_files)

# Copy everything else as it is installed.
set(tarnvu_kit_excludes)
foreach(kit_path IN LISTS tarnvu_kit_patched_files)
  string(REPLACE "." "\\." kit_path_regex "/${kit_path}")
  list(APPEND tarnvu_kit_excludes REGEX "${kit_path_regex}$" EXCLUDE)
endforeach()
file(COPY ${TARNVU_INSTALLED_KIT}/ DESTINATION ${tarnvu_kit_copy} ${tarnvu_kit_excludes})

# Patch fresh copies of the originals; a patch that does not apply exactly
# (for instance after an upgrade of the kit) stops the configuration.
file(REMOVE_RECURSE ${tarnvu_kit_work})
foreach(kit_path IN LISTS tarnvu_kit_patched_files)
  get_filename_component(kit_dir ${kit_path} DIRECTORY)
  file(COPY ${TARNVU_INSTALLED_KIT}/${kit_path} DESTINATION ${tarnvu_kit_work}/${kit_dir})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARNVU_INSTALLED_KIT}/${kit_path})
endforeach()
foreach(patch_file IN LISTS TARNVU_KIT_PATCHES)
  execute_process(
    COMMAND ${TARNVU_PATCH_TOOL} -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch -i ${patch_file}
    WORKING_DIRECTORY ${tarnvu_kit_work}
    RESULT_VARIABLE patch_result
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
  if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "The kit patch ${patch_file} does not apply to ${TARNVU_INSTALLED_KIT}:\n${patch_output}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
endforeach()

foreach(kit_path IN LISTS tarnvu_kit_patched_files)
  file(READ ${tarnvu_kit_work}/${kit_path} patched_text)
  set(current_text "")
  if(EXISTS ${tarnvu_kit_copy}/${kit_path})
    file(READ ${tarnvu_kit_copy}/${kit_path} current_text)
  endif()
  if(NOT patched_text STREQUAL current_text)
    file(WRITE ${tarnvu_kit_copy}/${kit_path} "${patched_text}")
  endif()
endforeach()
file(REMOVE_RECURSE ${tarnvu_kit_work})

set(DPF_ROOT ${tarnvu_kit_copy})
