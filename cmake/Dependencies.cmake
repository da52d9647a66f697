# System libraries, all from Debian packages (see scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
if(NOT HARVIX_FUZZ)
  find_package(GTest REQUIRED)
endif()
find_package(absl REQUIRED)
# Unicode character classes for the engine's word-fragment check.
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
