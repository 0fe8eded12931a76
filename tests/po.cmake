# The catalogues po/*.po: gettext's own check of each, and a translation in
# each for every text the code and the page mark (gettext's msgcmp).
add_test(NAME po_catalogues
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/po_check.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/po)
