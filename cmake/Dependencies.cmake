# System libraries, all from Debian packages (see scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
if(NOT HARVIX_FUZZ)
  find_package(GTest REQUIRED)
endif()
find_package(absl REQUIRED)
