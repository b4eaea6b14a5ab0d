# The game as a page: storyloom.html, .js, .wasm and .data (the built-in resources, preloaded
# into the page's file system at /assets, where the game looks beside its program).
set(_browser ${PROJECT_SOURCE_DIR}/src/platform/browser)
set_target_properties(storyloom PROPERTIES SUFFIX ".html")
target_link_options(storyloom PRIVATE
  --shell-file ${_browser}/shell.html
  --pre-js ${_browser}/page.js
  --preload-file ${STORYLOOM_ASSET_DIR}@/assets
  -lidbfs.js
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMINIFY_HTML=0  # Debian's HTML minifier crashes
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency
  # SDL's audio needs these JavaScript helpers; a file, as the shell would expand their $.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_browser}/library-functions.json)
set_property(TARGET storyloom APPEND PROPERTY LINK_DEPENDS
  ${_browser}/shell.html ${_browser}/page.js)
add_dependencies(storyloom storyloom_assets)
