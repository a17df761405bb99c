# Copies the HTML help beside the executable and compiles help/Help.chm from
# it with chmcmd when that tool is present.
find_program(CHMCMD chmcmd)
set(HELP_OUT ${CMAKE_BINARY_DIR}/help)
file(MAKE_DIRECTORY ${HELP_OUT})
file(GLOB HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
if(CHMCMD AND EXISTS ${CMAKE_SOURCE_DIR}/help/Help.hhp)
  add_custom_command(OUTPUT ${HELP_OUT}/Help.chm
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/help ${HELP_OUT}
    COMMAND ${CHMCMD} Help.hhp > chmcmd.log
    COMMAND ${CMAKE_COMMAND} -E rm -f ${HELP_OUT}/chmcmd.log
    WORKING_DIRECTORY ${HELP_OUT}
    DEPENDS ${HELP_SOURCES})
  add_custom_target(help_chm ALL DEPENDS ${HELP_OUT}/Help.chm)
else()
  add_custom_target(help_chm ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/help ${HELP_OUT})
endif()
