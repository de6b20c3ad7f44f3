# The two sound effects, compiled into the program as Qt resources, and the SDL2_mixer sound
# layer that plays them. SystemSound_u registers the resources itself, so linking
# tw_systemsound is all a program needs.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::SDL2MIXER)
  pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET GLOBAL SDL2_mixer)
endif()

add_library(tw_sounds STATIC ${CMAKE_CURRENT_LIST_DIR}/sounds/sounds.qrc)
target_link_libraries(tw_sounds PUBLIC Qt6::Core)

add_library(tw_systemsound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/../app/Sound_u.h
  ${CMAKE_CURRENT_LIST_DIR}/../app/SystemSound_u.h
  ${CMAKE_CURRENT_LIST_DIR}/../app/SystemSound_u.cpp)
target_include_directories(tw_systemsound PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../app)
target_link_libraries(tw_systemsound PUBLIC Qt6::Widgets PkgConfig::SDL2MIXER PRIVATE tw_sounds)
