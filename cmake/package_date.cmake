# cpack's project configuration: the packages' file times are those of
# the sources (cmake/source_date.cmake) unless SOURCE_DATE_EPOCH is set
# when cpack runs.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_QUIBBET_SOURCE_DATE}")
endif()
