# cmake -DIN=returns.json -DOUT=built_returns.cpp -P built_returns.cmake:
# the returns rtp --json wrote, as the text BuiltReturns() gives.
file(READ "${IN}" text)
if(text MATCHES "\\)revovi\"")
  message(FATAL_ERROR "${IN} holds the literal's closing mark")
endif()
file(WRITE "${OUT}.tmp" "// Written by cmake/built_returns.cmake from ${IN}.\n"
  "#include \"coach/exact_ranker.h\"\n\n"
  "namespace revovi {\n\n"
  "std::string_view BuiltReturns() {\n"
  "  static constexpr char kText[] = R\"revovi(${text})revovi\";\n"
  "  return {kText, sizeof kText - 1};\n"
  "}\n\n"
  "}  // namespace revovi\n")
file(RENAME "${OUT}.tmp" "${OUT}")
