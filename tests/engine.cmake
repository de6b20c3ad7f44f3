# Tests of engine/.
tw_add_test(tst_board_engine SOURCES tst_board_engine.cpp LIBS tw_engine)
tw_add_test(tst_puzzle SOURCES tst_puzzle.cpp LIBS tw_engine)
tw_add_test(tst_picture_loader SOURCES tst_picture_loader.cpp LIBS tw_engine JPEG::JPEG)
tw_add_test(tst_solver SOURCES tst_solver.cpp LIBS tw_engine)
