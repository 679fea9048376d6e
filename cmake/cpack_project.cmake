# cpack's project configuration, read for each package it makes.
#
# The packages' file times are those of the sources
# (cmake/source_date.cmake) unless SOURCE_DATE_EPOCH is set when cpack runs.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_QUIBBET_SOURCE_DATE}")
endif()
# The .deb carries the licence and the changes in the forms Debian asks of
# a package (cmake/documents.cmake's component debian, which holds the
# licence as the copyright file) in place of the licence as it stands
# (component licence); everything else as an install puts it.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CPACK_QUIBBET_BUILD};quibbet;Unspecified;/;${CPACK_QUIBBET_BUILD};quibbet;debian;/")
endif()
