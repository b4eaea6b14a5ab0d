# Helpers that give every target of the project the same standard, warnings and sanitizers.
include(StoryloomFuzz)

set(STORYLOOM_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)

function(storyloom_target_defaults target)
  target_compile_options(${target} PRIVATE ${STORYLOOM_WARNINGS})
  if(STORYLOOM_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(STORYLOOM_FUZZ)
    storyloom_fuzz_instrument(${target})
  endif()
endfunction()

# storyloom_library(NAME SOURCES ... DEPS ... [PUBLIC_DEPS ...])
# One static library per folder; headers are included as "platform/core/Node.h" from src/.
function(storyloom_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  storyloom_target_defaults(${name})
endfunction()

# storyloom_test(NAME SOURCES ... DEPS ...)
# A GoogleTest program whose cases CTest lists one by one (discovered when the tests run).
function(storyloom_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} storyloom_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    STORYLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" STORYLOOM_BUILD_DIR="${PROJECT_BINARY_DIR}")
  storyloom_target_defaults(${name})
  # The test main sets SDL's headless drivers (see tests/support/TestMain.cpp).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# storyloom_bench(NAME SOURCES ... DEPS ...)
function(storyloom_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE STORYLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  storyloom_target_defaults(${name})
  # CI runs each benchmark once as a smoke test; real figures come from a release build.
  add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name}.smoke PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;SDL_RENDER_DRIVER=software"
    LABELS bench)
endfunction()

# Adds the listed sub-folders that exist, in the order given (the order of the layers).
macro(storyloom_add_folders)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()
