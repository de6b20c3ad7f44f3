# Tests of the SDL2_mixer sound layer.
tw_add_test(tst_systemsound SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_systemsound.cpp LIBS tw_systemsound)
