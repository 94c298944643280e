# Fails when a file of core/ (tests aside) includes anything of the operating
# system: a C or POSIX header (<unistd.h>, <sys/...>), a library's header, a
# standard header that reaches files, threads, clocks or signals, or a header
# of another folder. Run by the build: cmake -DDIR=<core folder> -P pure_core.cmake
cmake_minimum_required(VERSION 3.18)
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
      if(NOT header MATCHES "^core/[^/]+\\.h$")
        string(APPEND failed "  ${source}: \"${header}\"\n")
      endif()
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "core/ is the pure byte cores and includes nothing of the machine:\n${failed}")
endif()
