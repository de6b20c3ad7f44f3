# The program's icon at every size, compiled in as Qt resources (":/icons/tilewright-<size>.png")
# for the window icon and the about box.
add_library(tw_icons STATIC ${CMAKE_CURRENT_LIST_DIR}/icons/icons.qrc
            ${CMAKE_CURRENT_LIST_DIR}/AppIcon.h ${CMAKE_CURRENT_LIST_DIR}/AppIcon.cpp)
target_include_directories(tw_icons PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tw_icons PUBLIC Qt6::Gui)

# The program that drew the icon; the build never runs it (see the top of its source).
add_executable(make_icon ${CMAKE_CURRENT_LIST_DIR}/../tools/make_icon.cpp)
target_link_libraries(make_icon PRIVATE Qt6::Gui)
set_target_properties(make_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
