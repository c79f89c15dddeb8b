# Runs artc twice into two folders and fails unless both runs wrote the same bytes.
foreach(run a b)
  execute_process(COMMAND ${ARTC} ${ASSETS} ${WORK}/${run} ${WORK}/${run}/art.cpp
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "artc failed (${status})")
  endif()
endforeach()
foreach(file FARM.SHP FARM.PAL art.cpp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/a/${file} ${WORK}/b/${file}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${file} differs between two runs")
  endif()
endforeach()
