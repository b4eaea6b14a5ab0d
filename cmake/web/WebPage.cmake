# The game as a page: storyloom.html, .js, .wasm and .data (the built-in resources, preloaded
# into the page's file system at /assets, where the game looks beside its program).
set(_browser ${PROJECT_SOURCE_DIR}/src/platform/browser)

# What the page downloads before it starts, so only what the game reads from it: the covers
# come with the master package, and the text uses the DejaVu Sans family alone. ("SHELL:"
# keeps each option with its file: CMake drops repeated link options.)
set(_preload)
file(GLOB _asset_folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/assets
     ${PROJECT_SOURCE_DIR}/assets/*)
list(REMOVE_ITEM _asset_folders Covers art-sources)
foreach(folder ${_asset_folders})
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/assets/${folder})
    list(APPEND _preload "SHELL:--preload-file ${STORYLOOM_ASSET_DIR}/${folder}@/assets/${folder}")
  endif()
endforeach()
foreach(font DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique)
  list(APPEND _preload
       "SHELL:--preload-file ${STORYLOOM_ASSET_DIR}/Fonts/${font}.ttf@/assets/Fonts/${font}.ttf")
endforeach()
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
add_dependencies(storyloom storyloom_assets)
