# Tests of where the files live, the help window, and the installed layout.
tw_add_test(tst_apppaths SOURCES tst_apppaths.cpp LIBS tw_apppaths)
tw_add_test(tst_helpwindow SOURCES tst_helpwindow.cpp LIBS tw_dialogs)
tw_add_test(tst_appicon SOURCES tst_appicon.cpp LIBS tw_icons tw_apppaths)
target_compile_definitions(tst_appicon PRIVATE
  TW_ICON_SVG="${CMAKE_SOURCE_DIR}/resources/icons/tilewright.svg")

# The installed layout, checked from a real `cmake --install` into a temporary prefix.
add_executable(tw_paths_probe tw_paths_probe.cpp)
target_link_libraries(tw_paths_probe PRIVATE tw_apppaths)
add_test(NAME install_layout
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_SOURCE_DIR} $<TARGET_FILE:tw_paths_probe>)
set_tests_properties(install_layout PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
