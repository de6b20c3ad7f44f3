# Tests of where the files live, the help window, and the installed layout.
tw_add_test(tst_apppaths SOURCES tst_apppaths.cpp LIBS tw_apppaths)
tw_add_test(tst_helpwindow SOURCES tst_helpwindow.cpp LIBS tw_dialogs)
