# Copies the built-in resources (assets/) and the DejaVu fonts into ${build}/assets, where the
# programs and tests find them. The target runs on every build; only changed files are copied.
set(STORYLOOM_ASSET_DIR ${PROJECT_BINARY_DIR}/assets)
set(STORYLOOM_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
    "Folder holding the DejaVu fonts (Debian: fonts-dejavu-core)")
set(STORYLOOM_FONT_FILES DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSans-Oblique.ttf
    DejaVuSans-BoldOblique.ttf DejaVuSerif.ttf DejaVuSerif-Bold.ttf DejaVuSerif-Italic.ttf
    DejaVuSerif-BoldItalic.ttf DejaVuSansMono.ttf)
set(_storyloom_fonts)
foreach(font ${STORYLOOM_FONT_FILES})
  if(EXISTS ${STORYLOOM_FONT_SOURCE_DIR}/${font})
    list(APPEND _storyloom_fonts ${STORYLOOM_FONT_SOURCE_DIR}/${font})
  else()
    message(WARNING "Font ${font} not found in ${STORYLOOM_FONT_SOURCE_DIR} (run scripts/setup)")
  endif()
endforeach()
add_custom_target(storyloom_assets ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${STORYLOOM_ASSET_DIR}/Fonts
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/assets -DDEST=${STORYLOOM_ASSET_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/CopyChanged.cmake
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_storyloom_fonts} ${STORYLOOM_ASSET_DIR}/Fonts
  COMMENT "Copying assets and fonts to ${STORYLOOM_ASSET_DIR}"
  VERBATIM)
