# Tests of app/: the real main window, driven headless.
tw_add_test(tst_mainwindow SOURCES tst_mainwindow.cpp LIBS tw_app)
tw_add_test(tst_picturesources SOURCES tst_picturesources.cpp LIBS tw_app)
