# Every third-party library, found once here. Only src/platform/ and backend/ link the
# system libraries (SDL, curl, SQLite, libzip, libpq); game code reaches them through platform/.
if(EMSCRIPTEN)
  include(web/WebDependencies)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(spdlog REQUIRED)
find_package(simdjson REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)   # no version: Debian's version file is a placeholder
find_package(SDL2_ttf REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)   # music streamed from Ogg
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)  # the client tests' test servers
find_package(Boost 1.74 REQUIRED)                                # Beast and Asio, header-only
find_package(PostgreSQL REQUIRED)
