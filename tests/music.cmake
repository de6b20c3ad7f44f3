# Tests of the background music: the file check (which also drives the player on every broken
# file) and the player through SDL2_mixer's disk driver.
tw_add_test(tst_musicfilecheck SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_musicfilecheck.cpp
            ${CMAKE_CURRENT_LIST_DIR}/MusicFixtures.h LIBS tw_music)
tw_add_test(tst_musicplayer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_musicplayer.cpp
            ${CMAKE_CURRENT_LIST_DIR}/MusicFixtures.h LIBS tw_music)
