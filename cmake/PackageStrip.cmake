# Run by CPack once the files are staged, before it packs them: strips from
# the game the notes and the compiler's comment that `strip` leaves in, as
# Debian's own packages have them.
if(IS_ABSOLUTE "${CPACK_HAYBOP_BINARY}")
  set(binary "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_HAYBOP_BINARY}")
else()
  set(binary "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_HAYBOP_BINARY}")
endif()
if(NOT EXISTS "${binary}")
  message(FATAL_ERROR "the staged game is not at ${binary}")
endif()
execute_process(COMMAND "${CPACK_HAYBOP_STRIP}" --remove-section=.comment --remove-section=.note "${binary}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not strip ${binary}")
endif()
