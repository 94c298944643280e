# Fails when a file of core/ (tests aside) includes anything of the operating
# system: a C or POSIX header (<unistd.h>, <sys/...>), a library's header, a
# standard header that reaches files, threads, clocks or signals, or a header
# of another folder. Also holds dropread/ (the drop-file readers) to the same
# rule, with core/ beneath it. Run by the build:
#   cmake -DDIR=<folder> [-DBENEATH=<folders it may include>] -P pure_core.cmake
cmake_minimum_required(VERSION 3.18)
get_filename_component(NAME "${DIR}" NAME)
set(allowed ${NAME} ${BENEATH})
file(GLOB sources "${DIR}/*.h" "${DIR}/*.cpp")
list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
set(machine filesystem fstream iostream istream ostream thread mutex shared_mutex
    condition_variable future chrono ctime csignal cstdio atomic stop_token semaphore latch barrier)
set(failed "")
foreach(source ${sources})
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "[./]" OR header IN_LIST machine)
        string(APPEND failed "  ${source}: <${header}>\n")
      endif()
    elseif(line MATCHES "\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      set(folder "")
      if(header MATCHES "^([a-z_]+)/[^/]+\\.h$")
        set(folder "${CMAKE_MATCH_1}")
      endif()
      if(NOT folder OR NOT folder IN_LIST allowed)
        string(APPEND failed "  ${source}: \"${header}\"\n")
      endif()
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "${NAME}/ is pure (bytes in, values out) and includes nothing of the machine:\n${failed}")
endif()
