# The web edition: one static folder, build-web/site/ by default, that holds
# both editions side by side:
#
#   index.html, article-NN-PP.html, img/, music/, ...   the archive site, which
#       needs no script and opens from the disk too (rix4-pages --site --with-live)
#   live/   the live edition: index.html and page.js (the page around the
#       program), rix4.js and rix4.wasm (the program; rix4-en.js and
#       rix4-en.wasm, the English edition's); it plays the tunes of music/,
#       which the archive holds anyway
#   favicon.ico, icons/, manifest.webmanifest, sw.js, offline.js   the icon,
#       the web app manifest and the service worker that keeps the folder
#       for reading offline
#   README.txt, rix4.zip   how to open it, and the whole folder as one zip
#
# The archive is the folder's front page: it is the part that works wherever
# the folder lands (from the disk, without script, for a search engine), and
# its addresses are those rix4-pages has always written.

set(RIX4_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the web edition is assembled")
set(site ${RIX4_SITE_DIR})
set(live ${RIX4_SITE_DIR}/live)
set(program ${CMAKE_BINARY_DIR}/program)
file(MAKE_DIRECTORY ${site} ${live} ${site}/icons ${program})

find_program(RIX4_ESBUILD esbuild REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Two programs, one per language, alike but for the words of the articles:
# rix4 (Hungarian) and rix4-en (English). A reader fetches only the one the
# page shows, some 140 kB less than both languages in one.
add_executable(rix4-en platform/sdl/main.cpp)
target_link_libraries(rix4-en PRIVATE rix4_app rix4_platform_sdl rix4_articles_en)
target_link_libraries(rix4 PRIVATE rix4_articles_hu)
foreach(target IN ITEMS rix4 rix4-en)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${program} SUFFIX ".js")
  target_link_options(${target} PRIVATE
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
    # The smallest code and allocator: the program is most of what a reader
    # waits for before the title.
    -Oz
    -sMALLOC=emmalloc
    -sENVIRONMENT=web
    # The program is one function the page calls (createRix4), so that
    # nothing of it is global and the minifier may shorten every name in it.
    -sMODULARIZE
    -sEXPORT_NAME=createRix4
    "-sEXPORTED_RUNTIME_METHODS=[\"ENV\",\"FS\"]"
    # SDL's browser audio calls these from JavaScript; a list in a file, as
    # CMake would mangle the dollar signs.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
    --js-library ${CMAKE_SOURCE_DIR}/web/library_audio.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/library_funcs.json
                                                          ${CMAKE_SOURCE_DIR}/web/asyncify.json
                                                          ${CMAKE_SOURCE_DIR}/web/library_audio.js)
endforeach()

# The live edition. The program and the page are minified; the page's
# index.html carries the program's size, for its line of progress.
set(programs)
foreach(name IN ITEMS rix4 rix4-en)
  add_custom_command(
    OUTPUT ${live}/${name}.js ${live}/${name}.wasm
    COMMAND ${RIX4_ESBUILD} --minify --log-level=warning ${program}/${name}.js --outfile=${live}/${name}.js
    COMMAND ${CMAKE_COMMAND} -E copy ${program}/${name}.wasm ${live}/${name}.wasm
    DEPENDS ${name}
    COMMENT "Minifying ${name} for the live edition"
    VERBATIM)
  list(APPEND programs ${live}/${name}.js ${live}/${name}.wasm)
endforeach()
add_custom_command(
  OUTPUT ${live}/page.js
  COMMAND ${RIX4_ESBUILD} --minify --log-level=warning ${CMAKE_SOURCE_DIR}/web/page.js --outfile=${live}/page.js
  DEPENDS ${CMAKE_SOURCE_DIR}/web/page.js
  VERBATIM)
add_custom_command(
  OUTPUT ${live}/index.html
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/finish_site.py page ${CMAKE_SOURCE_DIR}/web/index.html
          ${live}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/finish_site.py ${programs}
          ${site}/rix4-pages.list
  VERBATIM)

# The archive, written with the native build's rix4-pages from the tunes
# composed here (it looks in the current directory first, as the magazine
# does). Its list of files stands for all of them.
set(tunes ${CMAKE_BINARY_DIR}/tunes)
file(MAKE_DIRECTORY ${tunes})
rix4_compose_tunes(${tunes} tune_files)
add_custom_command(
  OUTPUT ${site}/rix4-pages.list
  COMMAND rix4-pages --site ${site} --with-live
  WORKING_DIRECTORY ${tunes}
  DEPENDS rix4-pages $<TARGET_FILE:rix4-pages> ${tune_files}
  COMMENT "Writing the archive half of the web folder"
  VERBATIM)

# The icon the desktop's menu shows, for the tab, a phone's home screen and
# an installed app.
set(icon_sizes 180 192 384)
set(icons)
foreach(size IN LISTS icon_sizes)
  list(APPEND icons ${site}/icons/rix4-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${site}/favicon.ico ${icons}
  COMMAND rix4-icon --ico ${site}/favicon.ico 16 32 48
  COMMAND rix4-icon ${site}/icons ${icon_sizes}
  DEPENDS rix4-icon
  COMMENT "Drawing the web folder's icons"
  VERBATIM)

set(copied manifest.webmanifest offline.js README.txt)
set(copied_out)
foreach(name IN LISTS copied)
  add_custom_command(
    OUTPUT ${site}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${name} ${site}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${name}
    VERBATIM)
  list(APPEND copied_out ${site}/${name})
endforeach()

# Last, what covers the whole folder: the service worker's list of it, under
# a cache name made from its contents, and the zip.
set(own ${live}/index.html ${live}/page.js ${programs} ${site}/favicon.ico ${icons}
        ${copied_out})
set(own_names)
foreach(file IN LISTS own)
  file(RELATIVE_PATH name ${site} ${file})
  list(APPEND own_names ${name})
endforeach()
add_custom_command(
  OUTPUT ${site}/sw.js ${site}/rix4.zip
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/finish_site.py folder ${CMAKE_SOURCE_DIR}/web/sw.js ${site}
          ${own_names}
  DEPENDS ${own} ${site}/rix4-pages.list ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/finish_site.py
  COMMENT "Listing the web folder for the service worker, and zipping it"
  VERBATIM)
add_custom_target(rix4_site ALL DEPENDS ${site}/sw.js ${site}/rix4.zip)
