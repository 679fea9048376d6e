# Installs the build BUILD into PREFIX (made anew) and checks that exactly
# the four programs (in BINDIR), their manual pages (in MANDIR/man1, named
# with MAN_SUFFIX) and the documents DOCS arrive there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with status ${rc}")
endif()
file(GLOB_RECURSE got RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT got)
set(want ${DOCS})
foreach(program quibbet quibbet_brute quibbet_gen quibbet_stress)
  list(APPEND want "${BINDIR}/${program}${EXE}" "${MANDIR}/man1/${program}${MAN_SUFFIX}")
endforeach()
list(SORT want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "installed:\n  ${got}\nexpected:\n  ${want}")
endif()
message(STATUS "installed: ${got}")
