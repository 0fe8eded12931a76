# pictures_test checks the built picture files and the maker's PCX writer.
if(TARGET pictures_test AND TARGET revovi_pictures_lib)
  target_link_libraries(pictures_test PRIVATE revovi_pictures_lib)
  add_dependencies(pictures_test revovi_pictures_data)
endif()
