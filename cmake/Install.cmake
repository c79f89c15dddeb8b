# Where `cmake --install` puts the game: the binary in bin/, the artwork files
# in share/haybop/, a desktop entry and icons for the menus, and the README
# with its pictures and the font acknowledgement in share/doc/haybop/.
#
# The game reads FARM.SHP and FARM.PAL from the current directory and falls
# back to its built-in copies, so it shows its art wherever it is started;
# the desktop entry starts it in share/haybop/, so files put there are used.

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
foreach(size 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/haybop-${size}.png
          DESTINATION ${haybop_icons}/${size}x${size}/apps RENAME haybop.png)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.png")
# The Hershey font's licence asks for its acknowledgement to travel with the
# converted data, which is inside the binary.
install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/README DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME FONTS)
