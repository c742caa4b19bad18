# The Windows edition: rix4.exe with its icon, manifest and version inside,
# and what is handed out, both made by the default build:
#
#   rix4-VERSION-windows-x64.zip          to unpack anywhere: the folder
#                                         rix4-VERSION-windows-x64/ below
#   rix4-VERSION-windows-x64-setup.exe    the installer (NSIS): Program Files,
#                                         a Start-menu entry, an uninstaller
#
# Both hold the same files: the program, the two tunes beside it (on Windows
# the program's own folder is its data folder), README.txt, LICENSE.txt and
# the notices of what is linked into the program, in licences/.

enable_language(RC)

set(RIX4_WINDOWS_NAME rix4-${PROJECT_VERSION}-windows-x64)
set(RIX4_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/${RIX4_WINDOWS_NAME})
set(RIX4_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
file(MAKE_DIRECTORY ${RIX4_WINDOWS_DIR})

# --- rix4.exe -------------------------------------------------------------------
set(RIX4_WINDOWS_ICO ${RIX4_WINDOWS_DIR}/rix4.ico)
set(RIX4_WINDOWS_MANIFEST ${RIX4_WINDOWS_DIR}/rix4.manifest)
add_custom_command(
  OUTPUT ${RIX4_WINDOWS_ICO}
  COMMAND rix4-icon --ico ${RIX4_WINDOWS_ICO} ${RIX4_ICON_SIZES}
  DEPENDS rix4-icon
  COMMENT "Drawing the icon"
  VERBATIM)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rix4.manifest.in ${RIX4_WINDOWS_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rix4.rc.in ${RIX4_WINDOWS_DIR}/rix4.rc @ONLY)
set_source_files_properties(${RIX4_WINDOWS_DIR}/rix4.rc PROPERTIES
  OBJECT_DEPENDS "${RIX4_WINDOWS_ICO};${RIX4_WINDOWS_MANIFEST}")
target_sources(rix4 PRIVATE ${RIX4_WINDOWS_DIR}/rix4.rc)

# --- what the zip and the installer hold ------------------------------------------
rix4_compose_tunes(${CMAKE_BINARY_DIR} tune_files)

# The notice of the 8 x 8 font: the comment that opens its header file.
file(READ ${SDL2_GFX_FONT_DIR}/SDL2_gfxPrimitives_font.h RIX4_FONT_HEADER)
string(FIND "${RIX4_FONT_HEADER}" "*/" notice_end)
string(SUBSTRING "${RIX4_FONT_HEADER}" 2 ${notice_end} RIX4_FONT_NOTICE)
if(NOT RIX4_FONT_NOTICE MATCHES "Schiffler.*Permission is granted to anyone")
  message(FATAL_ERROR "SDL2_gfxPrimitives_font.h no longer opens with its licence")
endif()
string(STRIP "${RIX4_FONT_NOTICE}" RIX4_FONT_NOTICE)
file(WRITE ${RIX4_WINDOWS_DIR}/SDL2_gfx-font.txt "${RIX4_FONT_NOTICE}\n")

# The MinGW-w64 run-time code in the program (its start-up code, winpthreads)
# asks for its notices in binary copies; Debian's copyright file holds them.
find_file(RIX4_MINGW_COPYRIGHT copyright PATHS /usr/share/doc/mingw-w64-common REQUIRED NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${RIX4_WINDOWS_DIR}/README.txt @ONLY)

# Each entry: the name in the folder, then the file it is made from. Text
# files get Windows line ends; rix4.exe is stripped of its debugging data.
set(RIX4_WINDOWS_FILES
  "rix4.exe" "$<TARGET_FILE:rix4>"
  "rix4_1.s3m" "${CMAKE_BINARY_DIR}/rix4_1.s3m"
  "rix4_2.s3m" "${CMAKE_BINARY_DIR}/rix4_2.s3m"
  "README.txt" "${RIX4_WINDOWS_DIR}/README.txt"
  "LICENSE.txt" "${CMAKE_SOURCE_DIR}/LICENSE"
  "licences/Hershey.txt" "${CMAKE_SOURCE_DIR}/docs/HERSHEY.txt"
  "licences/SDL2_gfx-font.txt" "${RIX4_WINDOWS_DIR}/SDL2_gfx-font.txt"
  "licences/SDL2.txt" "${RIX4_WINDOWS_PREFIX}/licences/SDL2.txt"
  "licences/libxmp.txt" "${RIX4_WINDOWS_PREFIX}/licences/libxmp.txt"
  "licences/MinGW-w64.txt" "${RIX4_MINGW_COPYRIGHT}")

# The installer's lists of what it installs and what its uninstaller
# removes: the same files, and nothing else.
set(install_lines "")
set(remove_lines "")
set(folders "")
set(sources "")
set(out_dir "")
set(entries ${RIX4_WINDOWS_FILES})
while(entries)
  list(POP_FRONT entries name source)
  list(APPEND sources ${source})
  string(REPLACE "/" "\\" windows_name "${name}")
  get_filename_component(folder "${name}" DIRECTORY)
  string(REPLACE "/" "\\" folder "${folder}")
  set(dir "$INSTDIR")
  if(folder)
    set(dir "$INSTDIR\\${folder}")
    list(APPEND folders "${folder}")
  endif()
  if(NOT dir STREQUAL out_dir)
    string(APPEND install_lines "  SetOutPath \"${dir}\"\n")
    set(out_dir "${dir}")
  endif()
  string(APPEND install_lines "  File \"${RIX4_WINDOWS_STAGE}/${name}\"\n")
  string(APPEND remove_lines "  Delete \"$INSTDIR\\${windows_name}\"\n")
endwhile()
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  string(APPEND remove_lines "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${RIX4_WINDOWS_DIR}/installer-files.nsh
  "; Made by windows/package.cmake from the zip's list of files.\n"
  "!macro RIX4_INSTALL_FILES\n${install_lines}  SetOutPath \"$INSTDIR\"\n!macroend\n"
  "!macro RIX4_REMOVE_FILES\n${remove_lines}!macroend\n")

# --- the folder, the zip and the installer -------------------------------------------
set(RIX4_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${RIX4_WINDOWS_NAME}.zip)
set(RIX4_WINDOWS_SETUP ${CMAKE_BINARY_DIR}/${RIX4_WINDOWS_NAME}-setup.exe)
string(REPLACE ";" "|" files_argument "${RIX4_WINDOWS_FILES}")
add_custom_command(
  OUTPUT ${RIX4_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} "-DSTAGE=${RIX4_WINDOWS_STAGE}" "-DFILES=${files_argument}" "-DSTRIP=${CMAKE_STRIP}"
          -P ${CMAKE_CURRENT_LIST_DIR}/stage.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -f ${RIX4_WINDOWS_ZIP}.partial
  COMMAND ${CMAKE_COMMAND} -E tar cf ${RIX4_WINDOWS_ZIP}.partial --format=zip ${RIX4_WINDOWS_NAME}
  COMMAND ${CMAKE_COMMAND} -E rename ${RIX4_WINDOWS_ZIP}.partial ${RIX4_WINDOWS_ZIP}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS rix4 ${sources} ${CMAKE_CURRENT_LIST_DIR}/stage.cmake
  COMMENT "Making ${RIX4_WINDOWS_NAME}.zip"
  VERBATIM)

find_program(MAKENSIS makensis REQUIRED)
add_custom_command(
  OUTPUT ${RIX4_WINDOWS_SETUP}
  COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 "-DVERSION=${PROJECT_VERSION}" "-DSTAGE=${RIX4_WINDOWS_STAGE}"
          "-DFILES=${RIX4_WINDOWS_DIR}/installer-files.nsh" "-DICON=${RIX4_WINDOWS_ICO}"
          "-DOUTFILE=${RIX4_WINDOWS_SETUP}.partial" ${CMAKE_CURRENT_LIST_DIR}/installer.nsi
  COMMAND ${CMAKE_COMMAND} -E rename ${RIX4_WINDOWS_SETUP}.partial ${RIX4_WINDOWS_SETUP}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${RIX4_WINDOWS_ZIP} ${CMAKE_CURRENT_LIST_DIR}/installer.nsi ${RIX4_WINDOWS_DIR}/installer-files.nsh
          ${RIX4_WINDOWS_ICO}
  COMMENT "Making ${RIX4_WINDOWS_NAME}-setup.exe"
  VERBATIM)
add_custom_target(rix4_windows ALL DEPENDS ${RIX4_WINDOWS_ZIP} ${RIX4_WINDOWS_SETUP})
