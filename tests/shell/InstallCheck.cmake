# Installs the build into a fresh prefix and checks that a user can start harvix from it:
# the link in bin/ reaches the executable in its application folder, with the desktop entry
# and the icon beside, and documents can be read from there.
# Run with -DBUILD_DIR=... -DPREFIX=... -DDOCUMENT=<a PDF holding addresses>
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(link "${PREFIX}/bin/harvix")
if(NOT IS_SYMLINK "${link}")
  message(FATAL_ERROR "no link ${link}")
endif()
file(READ_SYMLINK "${link}" target)
if(IS_ABSOLUTE "${target}")
  message(FATAL_ERROR "the link must be relative, so the prefix can move: ${target}")
endif()
get_filename_component(resolved "${PREFIX}/bin/${target}" REALPATH)
if(NOT EXISTS "${resolved}" OR IS_DIRECTORY "${resolved}")
  message(FATAL_ERROR "the link leads nowhere: ${resolved}")
endif()
get_filename_component(app_dir "${resolved}" DIRECTORY)
get_filename_component(app_dir_name "${app_dir}" NAME)
if(NOT app_dir_name STREQUAL "harvix")
  message(FATAL_ERROR "harvix is not in an application folder of its own: ${app_dir}")
endif()

# The command-line companion lives in the same folder, and the document filters with their
# registry entries beside both.
get_filename_component(extract "${PREFIX}/bin/harvix-extract" REALPATH)
get_filename_component(extract_dir "${extract}" DIRECTORY)
if(NOT extract_dir STREQUAL app_dir)
  message(FATAL_ERROR "harvix-extract is not beside harvix: ${extract}")
endif()
foreach(name pdf_filter ooxml_filter legacy_office_filter)
  if(NOT EXISTS "${app_dir}/filters/${name}.so" OR NOT EXISTS "${app_dir}/registry/${name}.reg")
    message(FATAL_ERROR "filter ${name} or its registry entry is not installed")
  endif()
endforeach()

if(NOT EXISTS "${app_dir}/help/index.html")
  message(FATAL_ERROR "the help page is not installed beside harvix")
endif()

execute_process(COMMAND "${PREFIX}/bin/harvix-extract" --count "${DOCUMENT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE count ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR count LESS 1)
  message(FATAL_ERROR "the installed harvix-extract read no address from ${DOCUMENT}: ${errors}")
endif()

file(STRINGS "${PREFIX}/share/applications/harvix.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=harvix")
  message(FATAL_ERROR "desktop entry starts ${exec}")
endif()
if(NOT EXISTS "${PREFIX}/share/icons/hicolor/scalable/apps/harvix.svg")
  message(FATAL_ERROR "no icon")
endif()
file(REMOVE_RECURSE "${PREFIX}")
