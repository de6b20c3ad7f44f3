# What `cmake --install` puts where. The program finds its shared files from its own folder
# (app/AppPaths): PREFIX/bin/tilewright reads PREFIX/share/tilewright/{Samples,Music,help}.
set(tw_res ${CMAKE_CURRENT_LIST_DIR})
set(tw_app_id example.marvane.Tilewright)
set(tw_share ${CMAKE_INSTALL_DATADIR}/tilewright)

install(TARGETS tilewright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${tw_res}/Samples/ DESTINATION ${tw_share}/Samples)
install(DIRECTORY ${tw_res}/help/ DESTINATION ${tw_share}/help FILES_MATCHING PATTERN "*.html")
# The music comes with its own tool; whatever the folder holds when installing is shipped.
install(DIRECTORY ${tw_res}/Music/ DESTINATION ${tw_share}/Music OPTIONAL)

install(FILES ${tw_res}/${tw_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tw_res}/${tw_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${tw_res}/icons/tilewright-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tilewright.png)
endforeach()
install(FILES ${tw_res}/icons/tilewright.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
