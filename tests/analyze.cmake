# analyze_test runs the built revovi-analyze, and
# coach_test holds the coach against it.
if(TARGET analyze_test AND TARGET revovi-analyze)
  add_dependencies(analyze_test revovi-analyze)
  add_dependencies(coach_test revovi-analyze)
endif()
