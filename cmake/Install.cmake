# Harvix installs as an application folder: the programs with registry/ and filters/ beside
# them, as in the build tree; the programs are started through relative links in bin/.
include(GNUInstallDirs)
set(HARVIX_INSTALL_APP_DIR ${CMAKE_INSTALL_LIBDIR}/harvix)

function(harvix_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${HARVIX_INSTALL_APP_DIR})
  install(CODE "
    set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(appdir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HARVIX_INSTALL_APP_DIR}\")
    file(RELATIVE_PATH target \"\${bindir}\" \"\${appdir}/${target}\")
    file(MAKE_DIRECTORY \"\${bindir}\")
    file(REMOVE \"\${bindir}/${target}\")
    file(CREATE_LINK \"\${target}\" \"\${bindir}/${target}\" SYMBOLIC)
    message(STATUS \"Installing: \${bindir}/${target} -> \${target}\")
  ")
endfunction()

# A command's manual page and bash completion, where man and bash-completion look for them.
function(harvix_install_command_docs command)
  cmake_parse_arguments(DOC "" "MAN_PAGE;COMPLETION" "" ${ARGN})
  install(FILES ${DOC_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${DOC_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME ${command})
endfunction()
