# pictures_test checks the built picture files and the maker's PCX writer.
if(TARGET pictures_test AND TARGET revovi_pictures_lib)
  target_link_libraries(pictures_test PRIVATE revovi_pictures_lib)
  add_dependencies(pictures_test revovi_pictures_data)
endif()

# icon_test reads the icons the build draws.
if(TARGET icon_test AND TARGET revovi_pictures_lib)
  target_link_libraries(icon_test PRIVATE revovi_pictures_lib)
  add_dependencies(icon_test revovi_icons)
endif()

# The screens of docs/pictures.md (docs/screens) are the ones the program shows now.
add_test(NAME screens_docs
         COMMAND ${REVOVI_OWN_FOLDERS} /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/screens/gallery.py --check $<TARGET_FILE:revovi>
                 ${CMAKE_BINARY_DIR}/data ${PROJECT_SOURCE_DIR}/docs/screens fi sv en)
