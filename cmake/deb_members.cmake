# CPack's post-build step for the .deb: CPack gives the three members of
# the package (debian-binary, control.tar.gz, data.tar.gz) the mode the
# umask gave the files it wrote them from (0664 under umask 0002, 0644
# under 0022), so that the same build made its package differently under
# two umasks. The members are put together again in deterministic mode
# (ar D: mode 0644, owner 0, time 0), in dpkg's order.
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(work ${package}.members)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package} WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${package}: cannot read its members")
  endif()
  file(REMOVE ${package})
  execute_process(COMMAND ${CPACK_QUIBBET_AR} rcD ${package} debian-binary control.tar.gz data.tar.gz
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${package}: ${CPACK_QUIBBET_AR} cannot put its members together again")
  endif()
  file(REMOVE_RECURSE ${work})
endforeach()
