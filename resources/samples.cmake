# The sample pictures go into "Samples" beside the executable, where the picture dialog opens.
# They are copied when CMake configures; a changed or added picture is picked up by the next build.
file(GLOB tw_sample_pictures CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Samples/*.bmp
     ${CMAKE_CURRENT_LIST_DIR}/Samples/*.jpg)
foreach(picture IN LISTS tw_sample_pictures)
  get_filename_component(name ${picture} NAME)
  configure_file(${picture} ${TW_OUTPUT_DIR}/Samples/${name} COPYONLY)
endforeach()

# The program that drew the pictures; the build never runs it (see the top of its source).
add_executable(make_samples ${CMAKE_CURRENT_LIST_DIR}/../tools/make_samples.cpp)
target_link_libraries(make_samples PRIVATE Qt6::Gui)
set_target_properties(make_samples PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# Checks the copies beside the executable, so it covers both the pictures and the copy step.
add_executable(tst_samples ${CMAKE_CURRENT_LIST_DIR}/../tools/tst_samples.cpp)
target_link_libraries(tst_samples PRIVATE Qt6::Gui Qt6::Test)
add_test(NAME tst_samples COMMAND tst_samples)
set_tests_properties(tst_samples PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")
