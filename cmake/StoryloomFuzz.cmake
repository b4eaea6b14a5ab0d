# Coverage instrumentation for the fuzz preset (STORYLOOM_FUZZ, with Clang): every library is
# built for libFuzzer on top of the sanitizers, and the programs in fuzz/ link its driver.
#
# Clang 14 cannot build coroutine code with -fsanitize=fuzzer-no-link ("Cannot represent a
# difference across sections"), so there each source that uses coroutines is found by reading
# it and gets comparison tracing alone, which builds (its branches then add no coverage).

option(STORYLOOM_FUZZ "Instrument for libFuzzer and build the fuzz targets (Clang only)" OFF)

if(STORYLOOM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "STORYLOOM_FUZZ needs Clang (libFuzzer)")
  endif()
  set(STORYLOOM_FUZZ_SPLIT_COROUTINES OFF)
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15)
    set(STORYLOOM_FUZZ_SPLIT_COROUTINES ON)
  endif()
endif()

function(storyloom_fuzz_instrument target)
  # A finding must stop the run, undefined behaviour included.
  target_compile_options(${target} PRIVATE -fno-sanitize-recover=all)
  target_link_options(${target} PRIVATE -fno-sanitize-recover=all)
  if(NOT STORYLOOM_FUZZ_SPLIT_COROUTINES)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    file(READ ${source} text)
    if(text MATCHES "co_await|co_yield|co_return")
      set(flag -fsanitize-coverage=trace-cmp)
    else()
      set(flag -fsanitize=fuzzer-no-link)
    endif()
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${flag})
  endforeach()
endfunction()
