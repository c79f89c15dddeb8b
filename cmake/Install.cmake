# Where `cmake --install` puts the game: the binary in bin/, the artwork files
# in share/haybop/, a desktop entry, icons and AppStream metainfo for the
# menus and software centres, the manual page, and the README with its
# pictures, the licence, a changelog and the font acknowledgement in
# share/doc/haybop/ (laid out as Debian wants it, cmake/Package.cmake).
#
# The game reads FARM.SHP and FARM.PAL from the current directory, then from
# share/haybop/ (found from where the binary is, so under any prefix), and
# falls back to its built-in copies, so it shows its art wherever it is
# started; the desktop entry starts it in share/haybop/.

if(NOT TARGET haybop)
  return()
endif()

install(FILES ${HAYBOP_ART_SHP} ${HAYBOP_ART_PAL} DESTINATION ${CMAKE_INSTALL_DATADIR}/haybop)

# The entry names the binary and the data directory by their final places,
# so it is written at install time: `cmake --install --prefix` is honoured
# as well as the configured prefix, and DESTDIR does not enter it.
foreach(kind BINDIR DATADIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(haybop_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(haybop_${kind} "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
install(CODE "
  set(HAYBOP_BINARY_FULL \"${haybop_BINDIR}/haybop\")
  set(HAYBOP_DATADIR_FULL \"${haybop_DATADIR}/haybop\")
  set(entry \"\$ENV{DESTDIR}${haybop_DATADIR}/applications/haybop.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/haybop.desktop.in\" \"\${entry}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
")

set(haybop_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/haybop.svg DESTINATION ${haybop_icons}/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/haybop-${size}.png
          DESTINATION ${haybop_icons}/${size}x${size}/apps RENAME haybop.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.haybop.Haybop.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog go compressed to the most, with no time
# stamp in them, as Debian's packages have them.
set(haybop_packaging ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/haybop.6.in ${haybop_packaging}/haybop.6 @ONLY)
find_program(HAYBOP_GZIP gzip)
# Installs source as <name>.gz into destination, or as it is without gzip.
function(haybop_install_squeezed source name destination)
  if(NOT HAYBOP_GZIP)
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
    return()
  endif()
  set(squeezed ${haybop_packaging}/gz/${name}.gz)
  add_custom_command(
    OUTPUT ${squeezed}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${haybop_packaging}/gz/${name}
    COMMAND ${HAYBOP_GZIP} -9nf ${haybop_packaging}/gz/${name}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(haybop_squeeze_${name} ALL DEPENDS ${squeezed})
  install(FILES ${squeezed} DESTINATION ${destination})
endfunction()
haybop_install_squeezed(${haybop_packaging}/haybop.6 haybop.6 ${CMAKE_INSTALL_MANDIR}/man6)
haybop_install_squeezed(${PROJECT_SOURCE_DIR}/packaging/changelog changelog ${CMAKE_INSTALL_DOCDIR})

# The licence as a Debian copyright file, made from LICENSE so the two say
# the same: the MIT licence for our work, and the Hershey font's notice.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE haybop_licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
function(haybop_licence_text out first last)
  string(FIND "${haybop_licence}" "${first}" begin)
  string(FIND "${haybop_licence}" "${last}" end REVERSE)
  if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
    message(FATAL_ERROR "LICENSE no longer holds the text from \"${first}\" to \"${last}\"")
  endif()
  string(LENGTH "${last}" tail)
  math(EXPR length "${end} + ${tail} - ${begin}")
  string(SUBSTRING "${haybop_licence}" ${begin} ${length} text)
  # Continuation lines start with a space, and an empty line is a dot.
  string(REPLACE "\n" "\n " text " ${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
haybop_licence_text(haybop_mit "Permission is hereby granted" "DEALINGS IN THE\nSOFTWARE.")
haybop_licence_text(haybop_hershey "The Hershey Fonts were originally" "distributed by the U.S. NTIS.")
file(CONFIGURE OUTPUT ${haybop_packaging}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Haybop

Files: *
Copyright: 2026 The Haybop developers
License: MIT

Files: assets/fonts/rowmant.jhf
Copyright: Dr. A. V. Hershey, U. S. National Bureau of Standards
License: Hershey
@haybop_hershey@

License: MIT
@haybop_mit@
")
install(FILES ${haybop_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pictures and the pages the README links to.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.png" PATTERN "*.md")
# The Hershey font's licence asks for its acknowledgement to travel with the
# converted data, which is inside the binary.
install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/README DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME FONTS)
