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
