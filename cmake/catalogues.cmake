# The texts in every language besides the machine's own Finnish: one gettext
# catalogue per language, po/CODE.po, turned by revovi-po-table into a C++
# table for the program (REVOVI_CATALOGUES_CPP) and a script for the page
# (REVOVI_CATALOGUES_JS). A new .po file is picked up at the next build.
file(GLOB REVOVI_PO_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
set(REVOVI_CATALOGUES_CPP "${PROJECT_BINARY_DIR}/po/catalogues.cpp")
set(REVOVI_CATALOGUES_JS "${PROJECT_BINARY_DIR}/po/catalogues.js")
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/po")
# The languages' codes, for what the build makes in each (the pictures).
set(REVOVI_LANGUAGE_CODES "")
foreach(po ${REVOVI_PO_FILES})
  get_filename_component(code "${po}" NAME_WE)
  list(APPEND REVOVI_LANGUAGE_CODES "${code}")
endforeach()
set_property(GLOBAL PROPERTY REVOVI_LANGUAGE_CODES "${REVOVI_LANGUAGE_CODES}")

if(EMSCRIPTEN)
  # The page speaks Finnish only, for now: its program is built without the
  # catalogues (REVOVI_FINNISH_ONLY, src/platform/language.h), which keeps
  # its first load within its weight.
  set(REVOVI_CATALOGUES_CPP "")
  return()
else()
  # gettext's own reader of .po files (cmake/dependencies.cmake finds it).
  add_executable(revovi-po-table "${PROJECT_SOURCE_DIR}/tools/po/po_table.cpp")
  target_link_libraries(revovi-po-table PRIVATE GettextPo::GettextPo)
  target_include_directories(revovi-po-table PRIVATE "${PROJECT_SOURCE_DIR}/src")
  # Warnings, but no sanitizers: gettext's checks keep some memory to the
  # end, which LeakSanitizer would count against the build step.
  target_compile_options(revovi-po-table PRIVATE -Wall -Wextra)
  set_target_properties(revovi-po-table PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
  set(REVOVI_PO_TABLE revovi-po-table)
endif()

add_custom_command(
  OUTPUT "${REVOVI_CATALOGUES_CPP}" "${REVOVI_CATALOGUES_JS}"
  COMMAND "${REVOVI_PO_TABLE}" "${REVOVI_CATALOGUES_CPP}" "${REVOVI_CATALOGUES_JS}" ${REVOVI_PO_FILES}
  DEPENDS "${REVOVI_PO_TABLE}" ${REVOVI_PO_FILES}
  COMMENT "Turning the catalogues po/*.po into tables"
  VERBATIM)
add_custom_target(revovi_catalogues DEPENDS "${REVOVI_CATALOGUES_CPP}" "${REVOVI_CATALOGUES_JS}")
