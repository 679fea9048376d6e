# The date every made thing carries (the manual pages' day, the packages'
# file times): SOURCE_DATE_EPOCH where the environment sets it; otherwise
# the last commit's date in a git checkout, or else the date of the
# sources' top CMakeLists.txt (a source archive gives every file its
# commit's date). Two builds of the same sources thus make the same
# packages byte for byte, SOURCE_DATE_EPOCH set or not. QUIBBET_SOURCE_DATE
# holds it (seconds since 1970), and it is SOURCE_DATE_EPOCH in the
# environment of the configure step and of cpack (cmake/cpack_project.cmake).
set(QUIBBET_SOURCE_DATE "$ENV{SOURCE_DATE_EPOCH}")
if(QUIBBET_SOURCE_DATE STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE QUIBBET_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT QUIBBET_SOURCE_DATE MATCHES "^[0-9]+$")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt QUIBBET_SOURCE_DATE "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${QUIBBET_SOURCE_DATE}")
elseif(NOT QUIBBET_SOURCE_DATE MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${QUIBBET_SOURCE_DATE}', not a count of seconds")
endif()
set(CPACK_QUIBBET_SOURCE_DATE ${QUIBBET_SOURCE_DATE})
