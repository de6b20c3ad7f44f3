# The background music goes into "Music" beside the executable, where the game looks for
# lumo.mid and the music dialog opens. Copied when CMake configures, like the sample pictures;
# tools/make_music wrote the tune.
file(GLOB tw_music_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Music/*.mid)
foreach(piece IN LISTS tw_music_files)
  get_filename_component(name ${piece} NAME)
  configure_file(${piece} ${TW_OUTPUT_DIR}/Music/${name} COPYONLY)
endforeach()
