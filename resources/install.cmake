# Desktop integration: the program icon in the hicolor theme and a desktop
# entry for each edition. Included by the top-level CMakeLists.txt.
set(TAVRIN_ICON_SIZES 16 22 24 32 48 64 128 256)
foreach(size IN LISTS TAVRIN_ICON_SIZES)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/tavrin-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tavrin.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/tavrin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrin.desktop ${CMAKE_CURRENT_LIST_DIR}/tavrin_rt.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Files written at install time, when the prefix is known: gzip-compressed
# documentation (man pages and the package's changelog, compressed the way
# Debian wants them: best compression, no name or time stamp inside) and the
# service unit, whose ExecStart names the runtime program where this
# installation puts it (/usr/bin in the Debian package, /usr/local/bin by
# default).
function(tavrin_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  install(CODE "
    set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}.gz\")
    message(STATUS \"Installing: \${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
    execute_process(COMMAND gzip -9nc \"${source}\" OUTPUT_FILE \"\${target}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"gzip of ${source} failed\")
    endif()
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${target}\")
  ")
endfunction()

tavrin_install_gzipped(${CMAKE_CURRENT_LIST_DIR}/man/Tavrin.1 ${CMAKE_INSTALL_MANDIR}/man1)
tavrin_install_gzipped(${CMAKE_CURRENT_LIST_DIR}/man/Tavrin_rt.1 ${CMAKE_INSTALL_MANDIR}/man1)
tavrin_install_gzipped(${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${CMAKE_INSTALL_DATADIR}/doc/tavrin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrin)

install(CODE "
  set(TAVRIN_RT_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/Tavrin_rt\")
  set(unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/tavrin-rt@.service\")
  message(STATUS \"Installing: \${unit}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/tavrin-rt@.service\" \"\${unit}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${unit}\")
")
