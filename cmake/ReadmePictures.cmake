# readme-pictures: writes the README's pictures in docs/img/ anew. The tests
# fail when a committed picture is no longer what the build draws, and name
# this target: the screens (rix4-pages, each pixel as a 2 x 2 block), the
# tunes' loudness (rix4-tune-measures), and the web edition on a phone and
# an archive page (headless Chromium over the web folder, which it builds
# first; the screenshots quantised to palette PNGs by pngquant).
set(RIX4_README_IMG ${CMAKE_SOURCE_DIR}/docs/img)
set(RIX4_README_SCREENS title contents article-25-12 music)
set(frames ${CMAKE_BINARY_DIR}/readme-screens)
list(TRANSFORM RIX4_README_SCREENS PREPEND ${frames}/ OUTPUT_VARIABLE screen_files)
list(TRANSFORM screen_files APPEND .png)
add_custom_target(readme-pictures
  COMMAND $<TARGET_FILE:rix4-pages> --scale 2 ${frames}
  COMMAND ${CMAKE_COMMAND} -E copy ${screen_files} ${RIX4_README_IMG}
  COMMAND $<TARGET_FILE:rix4-tune-measures> --pictures ${RIX4_README_IMG}
  COMMAND ${CMAKE_SOURCE_DIR}/.ci/install-missing ${CMAKE_SOURCE_DIR}/.ci/packages-web-test
          ${CMAKE_SOURCE_DIR}/.ci/packages-pictures
  COMMAND ${CMAKE_SOURCE_DIR}/web.sh build
  COMMAND sh -c "[ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error"
  COMMAND node readme_pictures.mjs ${CMAKE_SOURCE_DIR}/build-web/site ${RIX4_README_IMG}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/browser
  DEPENDS rix4-pages rix4-tune-measures
  COMMENT "Writing the README's pictures in docs/img"
  VERBATIM USES_TERMINAL)
