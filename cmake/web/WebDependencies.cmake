# The browser build's libraries: built by scripts/web/deps into STORYLOOM_WEB_PREFIX from
# Debian's sources. Each gets the imported target name the native build uses, so the
# libraries' own CMakeLists stay the same on both toolchains. Archives are named by full
# path: emcc turns some -l flags (SDL2_image, SDL2_ttf) into its downloading ports.
set(STORYLOOM_WEB_PREFIX "$ENV{HOME}/.cache/storyloom-web/prefix" CACHE PATH
    "Where scripts/web/deps installed the browser build's libraries")
set(_web ${STORYLOOM_WEB_PREFIX})
if(NOT EXISTS ${_web}/lib/libSDL2.a)
  message(FATAL_ERROR "No browser libraries in ${_web}: run scripts/build-web")
endif()

# storyloom_web_library(TARGET ARCHIVES ... [INCLUDES ...] [DEFINES ...])
function(storyloom_web_library target)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;INCLUDES;DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(a ${ARG_ARCHIVES})
    list(APPEND archives ${_web}/lib/lib${a}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${archives}"
    INTERFACE_INCLUDE_DIRECTORIES "${_web}/include;${ARG_INCLUDES}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

# Components that throw are logged and the frame goes on, so exceptions are caught here too.
# Routines hand over to each other by symmetric transfer, a guaranteed tail call.
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)
# The game's own code at -O2: a smaller module than at -O3, to download and to compile, and as
# fast here. (At -Os or -Oz this emscripten's build reads a chapter's background names wrong;
# linked at -Oz it also renames the module's imports and the page no longer starts.)
add_compile_options(-O2)
add_link_options(-O2)

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # no threads: see portable/Threads.h
storyloom_web_library(spdlog::spdlog ARCHIVES spdlog fmt
  DEFINES SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)
storyloom_web_library(simdjson::simdjson ARCHIVES simdjson)
storyloom_web_library(nlohmann_json::nlohmann_json)
storyloom_web_library(CLI11::CLI11)
storyloom_web_library(SQLite::SQLite3 ARCHIVES sqlite3)
storyloom_web_library(OpenSSL::Crypto ARCHIVES crypto)
storyloom_web_library(PkgConfig::LIBZIP ARCHIVES zip z)
storyloom_web_library(PkgConfig::LIBDEFLATE ARCHIVES deflate)
storyloom_web_library(PkgConfig::VORBISFILE ARCHIVES vorbisfile vorbis ogg)
storyloom_web_library(SDL2::SDL2 ARCHIVES SDL2 INCLUDES ${_web}/include/SDL2)
storyloom_web_library(SDL2_image::SDL2_image ARCHIVES SDL2_image png16 webpdemux webp z
  INCLUDES ${_web}/include/SDL2)
storyloom_web_library(SDL2_ttf::SDL2_ttf ARCHIVES SDL2_ttf harfbuzz freetype z
  INCLUDES ${_web}/include/SDL2)
