# The background music: a check of a music file's bytes that needs nothing but the standard
# library, and the player over SDL2_mixer's music stream (SDL2MIXER is found above).
add_library(tw_musiccheck STATIC ${CMAKE_CURRENT_LIST_DIR}/MusicFileCheck.h
            ${CMAKE_CURRENT_LIST_DIR}/MusicFileCheck.cpp)
target_include_directories(tw_musiccheck PUBLIC ${CMAKE_CURRENT_LIST_DIR})

add_library(tw_music STATIC ${CMAKE_CURRENT_LIST_DIR}/MusicPlayer.h
            ${CMAKE_CURRENT_LIST_DIR}/MusicPlayer.cpp)
target_link_libraries(tw_music PUBLIC tw_musiccheck Qt6::Core PkgConfig::SDL2MIXER)
