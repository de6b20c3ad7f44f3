# The windows of the high scores: solved, new best and best scores.
add_library(tw_scores STATIC Finish_f.h Finish_f.cpp Best_f.h Best_f.cpp Scores_f.h Scores_f.cpp)
target_include_directories(tw_scores PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# tw_dialogs brings the common dialog font.
target_link_libraries(tw_scores PUBLIC tw_scores_core tw_resources Qt6::Widgets PRIVATE tw_dialogs)
