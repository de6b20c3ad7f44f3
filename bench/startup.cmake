# The empty main window that bench/startup.sh measures the game's start-up against.
add_executable(bench_empty_window ${CMAKE_CURRENT_LIST_DIR}/empty_window.cpp)
target_link_libraries(bench_empty_window PRIVATE Qt6::Widgets)
set_target_properties(bench_empty_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TW_OUTPUT_DIR})
