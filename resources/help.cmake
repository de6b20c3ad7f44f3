# The help pages go into "help" beside the executable, where the help window reads them when the
# game runs from its build folder. Copied at configure time; an edited page is picked up by the
# next build.
file(GLOB tw_help_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/help/*.html)
foreach(page IN LISTS tw_help_pages)
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${TW_OUTPUT_DIR}/help/${name} COPYONLY)
endforeach()
