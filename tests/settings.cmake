# Tests of settings/ and of the score table and file.
tw_add_test(tst_registre SOURCES tst_registre.cpp LIBS tw_settings)
tw_add_test(tst_common SOURCES tst_common.cpp LIBS tw_scores_core)
tw_add_test(tst_scores SOURCES tst_scores.cpp LIBS tw_scores_core)
