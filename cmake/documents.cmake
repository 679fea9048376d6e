# What an install puts beside the four programs. Every install gets all of
# it, so that every package holds exactly what cmake --install puts;
# QUIBBET_INSTALLED lists each file (its path under the prefix) for the
# install check, QUIBBET_PAGES the manual pages.
#
# Linux (every system but Windows): the manual pages in MANDIR/man1
# (gzip -9n where gzip is found, as Debian wants them); in DOCDIR the
# changes, NEWS.md, and the licence, LICENSE; quibbet_stress's bash
# completion where bash-completion looks for it. The project's own .deb
# adds the changes as a changelog in Debian's form (changelog.gz, the name
# Debian gives the changelog of a package without a Debian revision) and
# the licence as a machine-readable copyright file (Debian's DEP-5).
# Windows: the pages as plain text in doc\ (made with groff or mandoc,
# where one is found), LICENSE.txt and NEWS.md at the top.
#
# The pages carry the project's version and the day they were made
# (SOURCE_DATE_EPOCH, where set, fixes it for a reproducible package).
string(TIMESTAMP QUIBBET_MAN_DATE "%Y-%m-%d" UTC)
set(QUIBBET_PAGES quibbet quibbet_brute quibbet_gen quibbet_stress)
set(QUIBBET_INSTALLED "")
set(made "")
foreach(page ${QUIBBET_PAGES})
  configure_file(man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
endforeach()

if(WIN32)
  find_program(QUIBBET_GROFF groff)
  find_program(QUIBBET_MANDOC mandoc)
  if(NOT QUIBBET_GROFF AND NOT QUIBBET_MANDOC)
    message(WARNING "neither groff nor mandoc found: the zip's doc\\*.txt are the manual pages' troff sources")
  endif()
  foreach(page ${QUIBBET_PAGES})
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/${page}.txt
                       COMMAND ${CMAKE_COMMAND} -DGROFF=${QUIBBET_GROFF} -DMANDOC=${QUIBBET_MANDOC}
                               -DPAGE=${PROJECT_BINARY_DIR}/man/${page}.1 -DTEXT=${PROJECT_BINARY_DIR}/doc/${page}.txt
                               -P ${PROJECT_SOURCE_DIR}/cmake/render_page.cmake
                       DEPENDS ${PROJECT_BINARY_DIR}/man/${page}.1 ${PROJECT_SOURCE_DIR}/cmake/render_page.cmake)
    list(APPEND made ${PROJECT_BINARY_DIR}/doc/${page}.txt)
    install(FILES ${PROJECT_BINARY_DIR}/doc/${page}.txt DESTINATION doc)
    list(APPEND QUIBBET_INSTALLED doc/${page}.txt)
  endforeach()
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES NEWS.md DESTINATION .)
  list(APPEND QUIBBET_INSTALLED LICENSE.txt NEWS.md)
  add_custom_target(documents ALL DEPENDS ${made})
  return()
endif()

find_program(GZIP gzip)
# gzip -9n FILE into FILE.gz (no name or time inside), installed in DIR;
# FILE itself where there is no gzip. With a third argument, COMPONENT,
# only into that component, which a plain install leaves out.
function(install_compressed file dir)
  get_filename_component(name ${file} NAME)
  set(installed ${file})
  if(GZIP)
    add_custom_command(OUTPUT ${file}.gz COMMAND ${GZIP} -9nc ${file} > ${file}.gz DEPENDS ${file})
    set(made ${made} ${file}.gz PARENT_SCOPE)
    set(installed ${file}.gz)
    set(name ${name}.gz)
  endif()
  if(ARGC GREATER 2)
    install(FILES ${installed} DESTINATION ${dir} COMPONENT ${ARGV2} EXCLUDE_FROM_ALL)
  else()
    install(FILES ${installed} DESTINATION ${dir})
    set(QUIBBET_INSTALLED ${QUIBBET_INSTALLED} ${dir}/${name} PARENT_SCOPE)
  endif()
endfunction()

foreach(page ${QUIBBET_PAGES})
  install_compressed(${PROJECT_BINARY_DIR}/man/${page}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
list(APPEND QUIBBET_INSTALLED ${CMAKE_INSTALL_DOCDIR}/NEWS.md ${CMAKE_INSTALL_DOCDIR}/LICENSE)

# The same two in the forms Debian asks of a package, for the project's own
# .deb only (cmake/cpack_project.cmake: component debian in place of
# licence): a distribution's package makes its own.

# The changelog, made from NEWS.md: an entry for each "## VERSION (YYYY-MM-DD)"
# with that section's points, signed by the package's maintainer on that day.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md
             ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS.md news)
set(changelog "")
set(entry_end "")
foreach(line IN LISTS news)
  if(line MATCHES "^## ([0-9.]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version ${CMAKE_MATCH_1})
    # Days since 1970-01-01 of the civil date Y-M-D (H. Hinnant's days_from_civil).
    math(EXPR m "${CMAKE_MATCH_3}")
    math(EXPR d "${CMAKE_MATCH_4}")
    math(EXPR y "${CMAKE_MATCH_2}")
    if(m LESS_EQUAL 2)
      math(EXPR y "${y} - 1")
      math(EXPR shifted "${m} + 9")
    else()
      math(EXPR shifted "${m} - 3")
    endif()
    math(EXPR era "${y} / 400")
    math(EXPR yoe "${y} - ${era} * 400")
    math(EXPR doy "(153 * ${shifted} + 2) / 5 + ${d} - 1")
    math(EXPR days "${era} * 146097 + ${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy} - 719468")
    math(EXPR epoch "${days} * 86400")
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    string(TIMESTAMP day "%a, %d %b %Y %H:%M:%S +0000" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
    string(APPEND changelog "${entry_end}quibbet (${version}) unstable; urgency=medium\n\n")
    set(entry_end "\n -- ${QUIBBET_MAINTAINER}  ${day}\n\n")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "NEWS.md: '${line}' is not '## VERSION (YYYY-MM-DD)'")
  elseif(NOT entry_end STREQUAL "" AND line MATCHES "^- (.*)")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(NOT entry_end STREQUAL "" AND line MATCHES "^  (.*)")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(NOT version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS.md's newest version is '${version}', not the project's ${PROJECT_VERSION}")
endif()
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}${entry_end}")
file(WRITE ${PROJECT_BINARY_DIR}/doc/changelog "${changelog}")
install_compressed(${PROJECT_BINARY_DIR}/doc/changelog ${CMAKE_INSTALL_DOCDIR} debian)

# The copyright file in Debian's machine-readable form (DEP-5), the licence
# text taken from LICENSE after its copyright line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
# (Upstream-Contact, where bug reports go, and Source, the home page, only
# where the build has them.)
set(contact_field "")
if(NOT QUIBBET_CONTACT STREQUAL "")
  set(contact_field "Upstream-Contact: ${QUIBBET_CONTACT}\n")
endif()
set(source_field "")
if(NOT QUIBBET_HOMEPAGE STREQUAL "")
  set(source_field "Source: ${QUIBBET_HOMEPAGE}\n")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/doc/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: quibbet\n"
     "${contact_field}"
     "${source_field}"
     "\n"
     "Files: *\n"
     "Copyright: ${QUIBBET_COPYRIGHT_YEAR} the quibbet authors\n"
     "License: Expat\n"
     "\n"
     "License: Expat\n"
     " ${licence}\n")
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

install(FILES completion/quibbet_stress.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quibbet_stress)
list(APPEND QUIBBET_INSTALLED ${CMAKE_INSTALL_DATADIR}/bash-completion/completions/quibbet_stress)

add_custom_target(documents ALL DEPENDS ${made})
