# Tests of the score windows (scores/Finish_f, Best_f, Scores_f).
tw_add_test(tst_finish_f SOURCES tst_finish_f.cpp DialogTestUtil.h LIBS tw_scores)
tw_add_test(tst_best_f SOURCES tst_best_f.cpp DialogTestUtil.h LIBS tw_scores)
tw_add_test(tst_scores_f SOURCES tst_scores_f.cpp DialogTestUtil.h LIBS tw_scores)
