# The game as a page: storyloom.html, .js, .wasm and .data (the built-in resources, preloaded
# into the page's file system at /assets, where the game looks beside its program).
set(_browser ${PROJECT_SOURCE_DIR}/src/platform/browser)

# What the page downloads before it starts, so only what the game reads from it: the covers
# come with the master package, and the text uses the DejaVu Sans family alone. ("SHELL:"
# keeps each option with its file: CMake drops repeated link options.)
set(_preload)
file(GLOB _asset_folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/assets
     ${PROJECT_SOURCE_DIR}/assets/*)
list(REMOVE_ITEM _asset_folders Covers art-sources Sounds)
list(APPEND _asset_folders Sounds/SFX)
foreach(folder ${_asset_folders})
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/assets/${folder})
    list(APPEND _preload "SHELL:--preload-file ${STORYLOOM_ASSET_DIR}/${folder}@/assets/${folder}")
  endif()
endforeach()

# The music comes after the start, in a file of its own (storyloom-music.js fetches it into
# /assets/Sounds/Music; page.js asks for it once the game runs): a track asked for before it
# is there stays silent, and the next row that names one plays it.
set(_music_dir ${CMAKE_BINARY_DIR}/src/app)
file(GLOB _music ${PROJECT_SOURCE_DIR}/assets/Sounds/Music/*)
add_custom_command(OUTPUT ${_music_dir}/storyloom-music.data ${_music_dir}/storyloom-music.js
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs python3
          ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py storyloom-music.data
          --preload ${PROJECT_SOURCE_DIR}/assets/Sounds/Music@/assets/Sounds/Music
          --js-output=storyloom-music.js
  WORKING_DIRECTORY ${_music_dir} DEPENDS ${_music} COMMENT "Packing the page's music" VERBATIM)
add_custom_target(storyloom_page_music
  DEPENDS ${_music_dir}/storyloom-music.data ${_music_dir}/storyloom-music.js)
# The fonts keep the scripts a story or a player's name may use (Latin, Greek, Cyrillic) and
# the punctuation and symbols of the UI, with their hinting; the rest of DejaVu's coverage
# would be half the page.
set(_page_scripts "U+0000-024F,U+02B0-036F,U+0370-03FF,U+0400-052F,U+1E00-1EFF,U+2000-206F,\
U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2300-23FF,U+25A0-25FF,U+2600-26FF,U+2700-27BF,U+FFFD")
find_program(STORYLOOM_PYFTSUBSET pyftsubset)
if(NOT STORYLOOM_PYFTSUBSET)
  message(WARNING "pyftsubset not found (Debian: fonttools; scripts/web/setup installs it): "
                  "the page carries the whole fonts")
endif()
set(_page_fonts)
foreach(font DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique)
  set(_full ${STORYLOOM_FONT_SOURCE_DIR}/${font}.ttf)
  set(_font ${_full})
  if(STORYLOOM_PYFTSUBSET)
    set(_font ${CMAKE_BINARY_DIR}/page-fonts/${font}.ttf)
    add_custom_command(OUTPUT ${_font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page-fonts
      COMMAND ${STORYLOOM_PYFTSUBSET} ${_full} --unicodes=${_page_scripts} --output-file=${_font}
      DEPENDS ${_full} COMMENT "Fitting ${font} to the page" VERBATIM)
  endif()
  list(APPEND _page_fonts ${_font})
  list(APPEND _preload "SHELL:--preload-file ${_font}@/assets/Fonts/${font}.ttf")
endforeach()
add_custom_target(storyloom_page_fonts DEPENDS ${_page_fonts})
set_target_properties(storyloom PROPERTIES SUFFIX ".html")
target_link_options(storyloom PRIVATE
  --shell-file ${_browser}/shell.html
  "SHELL:--pre-js ${_browser}/chapter-play.js"
  "SHELL:--pre-js ${_browser}/page.js"
  ${_preload}
  -lidbfs.js
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMINIFY_HTML=0  # Debian's HTML minifier crashes
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency
  # SDL's audio needs these JavaScript helpers; a file, as the shell would expand their $.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_browser}/library-functions.json)
set_property(TARGET storyloom APPEND PROPERTY LINK_DEPENDS
  ${_browser}/shell.html ${_browser}/page.js ${_browser}/chapter-play.js)
set_property(TARGET storyloom APPEND PROPERTY LINK_DEPENDS ${_page_fonts})
add_dependencies(storyloom storyloom_assets storyloom_page_fonts storyloom_page_music)
