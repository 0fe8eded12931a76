# analyze_test runs the built revovi-analyze.
if(TARGET analyze_test AND TARGET revovi-analyze)
  add_dependencies(analyze_test revovi-analyze)
endif()
