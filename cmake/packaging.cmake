# Packages of the four programs and their manual pages, with CPack:
# a .tar.gz and a .deb on Linux, a .zip from the Windows cross build; and
# the source archive (the target dist).
#   cmake --workflow --preset package        (Linux)
#   cmake --workflow --preset package-windows
#   cmake --build build/release --target dist   (or package_source)
set(CPACK_PACKAGE_NAME quibbet)
set(CPACK_PACKAGE_VENDOR "the quibbet authors")
set(CPACK_PACKAGE_CONTACT "${QUIBBET_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "best spans of scored turns: fast solver, checker, generator, stress tester")
set(CPACK_PACKAGE_DESCRIPTION
    "quibbet counts, for every position of a score file, how many turns'
best spans cover it. It comes with a brute-force solver of three turns,
a seeded generator of score files, and quibbet_stress, which checks any
fast solver against the brute-force one on many drawn files and hands
back the smallest file where they differ.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Linux programs are stripped as they are packed; the Windows ones are
# linked stripped already (and strip would stamp each .exe anew).
if(NOT WIN32)
  set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quibbet-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME quibbet-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  if(QUIBBET_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUIBBET_HOMEPAGE}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The package's members with the same modes whatever the umask.
  set(CPACK_QUIBBET_AR ${CMAKE_AR})
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_members.cmake)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake)
set(CPACK_QUIBBET_BUILD ${PROJECT_BINARY_DIR})
# CPack's own source package would pack the whole source folder, build
# folders included, in four formats: its configuration goes where CMake
# does not look for it, and package_source is the source archive below.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/CPackSourceConfig.unused.cmake)
include(CPack)

# The source archive, as packagers start from one: cmake --build BUILD
# --target dist makes packages/quibbet-VERSION.tar.gz of the files git
# tracks, and its checksum (cmake/dist.cmake).
find_package(Git QUIET)
find_program(QUIBBET_GZIP gzip)
if(GIT_FOUND AND QUIBBET_GZIP AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -DGIT=${GIT_EXECUTABLE} -DGZIP=${QUIBBET_GZIP} -DSOURCE=${PROJECT_SOURCE_DIR}
            -DPREFIX=quibbet-${PROJECT_VERSION} -DOUT=${CPACK_PACKAGE_DIRECTORY}/quibbet-${PROJECT_VERSION}.tar.gz
            -P ${PROJECT_SOURCE_DIR}/cmake/dist.cmake
    VERBATIM
    COMMENT "Source archive of the files git tracks")
  # The name a packager knows for it. (CPack's configuration, where an
  # earlier configure of this build left it, would reserve the name.)
  file(REMOVE ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)
  add_custom_target(package_source)
  add_dependencies(package_source dist)
endif()
