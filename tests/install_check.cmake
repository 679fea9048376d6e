# Installs the build BUILD into PREFIX (made anew) and checks that exactly
# the four programs (in BINDIR, named with EXE) and the files FILES (their
# manual pages and the documents) arrive there.
# One install at a time in PREFIX: the same tests run twice side by side
# (CI does) share it; the lock is let go as this script ends.
file(LOCK "${PREFIX}.lock" GUARD PROCESS)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with status ${rc}")
endif()
file(GLOB_RECURSE got RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT got)
set(want ${FILES})
foreach(program quibbet quibbet_brute quibbet_gen quibbet_stress)
  list(APPEND want "${BINDIR}/${program}${EXE}")
  # Its manual page: troff (compressed or not), or text on Windows.
  if(NOT FILES MATCHES "(^|;)[^;]*/${program}\\.(1|1\\.gz|txt)(;|$)")
    message(FATAL_ERROR "no manual page of ${program} among ${FILES}")
  endif()
endforeach()
list(SORT want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "installed:\n  ${got}\nexpected:\n  ${want}")
endif()
message(STATUS "installed: ${got}")
