# analyze_test runs the built revovi-analyze, and
# coach_test holds the coach against it.
if(TARGET analyze_test AND TARGET revovi-analyze)
  add_dependencies(analyze_test revovi-analyze)
  add_dependencies(coach_test revovi-analyze)
endif()

# The documents' return tables say what the analyzer computes (a few seconds
# optimized, too slow under the sanitizers).
if(TARGET revovi-analyze AND NOT REVOVI_SANITIZE)
  add_test(NAME return_tables
           COMMAND ${REVOVI_OWN_FOLDERS} /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/return_tables.py $<TARGET_FILE:revovi-analyze>
                   ${PROJECT_SOURCE_DIR})
endif()
