# Tests of where the files live, the help window, and the installed layout.
tw_add_test(tst_apppaths SOURCES tst_apppaths.cpp LIBS tw_apppaths)
tw_add_test(tst_helpwindow SOURCES tst_helpwindow.cpp LIBS tw_dialogs)
tw_add_test(tst_appicon SOURCES tst_appicon.cpp LIBS tw_icons tw_apppaths)
target_compile_definitions(tst_appicon PRIVATE
  TW_ICON_SVG="${CMAKE_SOURCE_DIR}/resources/icons/tilewright.svg")
