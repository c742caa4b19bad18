# The web edition: one static folder, build-web/site/ by default, holding
# the page (index.html, page.js, its icon), the program (rix4.js and
# rix4.wasm) and the two tunes.

set(RIX4_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the web edition is assembled")
file(MAKE_DIRECTORY ${RIX4_SITE_DIR})

set_target_properties(rix4 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RIX4_SITE_DIR} SUFFIX ".js")
target_link_options(rix4 PRIVATE
  -fexceptions
  # The screens poll the mouse in loops of their own; the wait in the mouse
  # read hands the tab back to the browser until the next event. Only the
  # functions that can be on the stack then are rewritten for it (all of
  # them would make the program a third larger): web/asyncify.json lists
  # them, so a new screen that polls the mouse must be added there. Names
  # that the optimizer has inlined draw a warning and do no harm.
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[\"rix4_sleep_until_input\"]"
  -sASYNCIFY_ONLY=@${CMAKE_SOURCE_DIR}/web/asyncify.json
  # See platform/sdl/browser_surfaces.cpp.
  -Wl,--wrap=SDL_ConvertSurface
  -Wl,--wrap=SDL_ConvertSurfaceFormat
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=[\"ENV\",\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
  # SDL's browser audio calls these from JavaScript; a list in a file, as
  # CMake would mangle the dollar signs.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json)
set_property(TARGET rix4 APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/library_funcs.json
                                                    ${CMAKE_SOURCE_DIR}/web/asyncify.json)

add_custom_command(
  OUTPUT ${RIX4_SITE_DIR}/rix4_1.s3m ${RIX4_SITE_DIR}/rix4_2.s3m
  COMMAND rix4-compose ${RIX4_SITE_DIR}
  DEPENDS rix4-compose
  COMMENT "Composing rix4_1.s3m and rix4_2.s3m for the web edition"
  VERBATIM)
add_custom_command(
  OUTPUT ${RIX4_SITE_DIR}/index.html ${RIX4_SITE_DIR}/page.js
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js
          ${RIX4_SITE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js
  VERBATIM)
# The tab's icon is the program's own, drawn as the menu's is.
add_custom_command(
  OUTPUT ${RIX4_SITE_DIR}/rix4-32.png
  COMMAND rix4-icon ${RIX4_SITE_DIR} 32
  DEPENDS rix4-icon
  COMMENT "Drawing the web edition's icon"
  VERBATIM)
add_custom_target(rix4_site ALL DEPENDS ${RIX4_SITE_DIR}/rix4_1.s3m ${RIX4_SITE_DIR}/rix4_2.s3m
                                       ${RIX4_SITE_DIR}/index.html ${RIX4_SITE_DIR}/page.js
                                       ${RIX4_SITE_DIR}/rix4-32.png rix4)
