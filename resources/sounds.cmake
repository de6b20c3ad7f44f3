# The two sound effects, compiled into the program as Qt resources.
add_library(tw_sounds STATIC ${CMAKE_CURRENT_LIST_DIR}/sounds/sounds.qrc)
target_link_libraries(tw_sounds PUBLIC Qt6::Core)
