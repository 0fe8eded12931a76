# The catalogues po/*.po: gettext's own check of each, and a translation in
# each for every text the code and the page mark (gettext's msgcmp).
add_test(NAME po_catalogues
         COMMAND ${REVOVI_OWN_FOLDERS} sh ${CMAKE_CURRENT_SOURCE_DIR}/po_check.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/po)
# The build step that turns them into tables: what the browser's programs
# need of a catalogue (one translation for one Finnish text), and its forms.
add_test(NAME po_table
         COMMAND ${REVOVI_OWN_FOLDERS} sh ${CMAKE_CURRENT_SOURCE_DIR}/po_table_check.sh $<TARGET_FILE:revovi-po-table>
                 ${CMAKE_CURRENT_BINARY_DIR}/po-table)
