# cmake -DOUT=<revovi.data> -DINDEX=<data_files.js> -DPICTURES=<a.dat;b.dat;...> -P pictures_file.cmake
# Writes the page's pictures one after the other into OUT, and INDEX, a
# script that names them and gives each one's length in that order: the
# page fetches the one file and hands each picture to the machine by name.
set(entries "")
set(separator "")
foreach(picture ${PICTURES})
  get_filename_component(name "${picture}" NAME)
  file(SIZE "${picture}" size)
  string(APPEND entries "${separator}[\"${name}\",${size}]")
  set(separator ",")
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E cat ${PICTURES} OUTPUT_FILE "${OUT}.tmp" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}.tmp")
  message(FATAL_ERROR "Could not write ${OUT}")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
file(WRITE "${INDEX}" "// Written by pictures_file.cmake: the pictures in revovi.data, in order, by\n"
                      "// name and length.\nself.REVOVI_DATA_FILES = [${entries}];\n")
