# Tests of dialogs/.
tw_add_test(tst_puzzlesize_f SOURCES tst_puzzlesize_f.cpp DialogTestUtil.h LIBS tw_dialogs)
tw_add_test(tst_preview_f SOURCES tst_preview_f.cpp LIBS tw_dialogs)
tw_add_test(tst_about_f SOURCES tst_about_f.cpp DialogTestUtil.h LIBS tw_dialogs)
