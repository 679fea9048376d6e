# The source archive: the files git tracks in the commit HEAD, under
# PREFIX/, as OUT (.tar.gz) and OUT.sha256. It is the same byte for byte
# wherever, whenever and under whatever umask it is made from the same
# commit: git takes every file's time from the commit and, with tar.umask
# 0022, gives files 0644 and programs 0755; gzip -n stores no name or time.
# Changes not committed are not in it (a warning says so).
#   cmake -DGIT= -DGZIP= -DSOURCE= -DPREFIX= -DOUT= -P dist.cmake
execute_process(COMMAND ${GIT} -C ${SOURCE} status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SOURCE} is not a git checkout: the source archive is made from git's commit")
endif()
if(changed)
  message(WARNING "changes not committed are not in the source archive, which holds the commit HEAD:\n${changed}")
endif()
get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(name ${OUT} NAME)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${GIT} -C ${SOURCE} -c tar.umask=0022 archive --format=tar --prefix=${PREFIX}/ HEAD
                COMMAND ${GZIP} -9n
                OUTPUT_FILE ${OUT}.part RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0")
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "git archive | gzip failed: ${results}")
endif()
file(RENAME ${OUT}.part ${OUT})
file(SHA256 ${OUT} sum)
file(WRITE ${OUT}.sha256 "${sum}  ${name}\n")
message(STATUS "source archive: ${OUT}\n   sha256 ${sum}")
