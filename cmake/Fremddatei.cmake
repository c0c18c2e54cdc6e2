# fd_core_library(name SOURCES ... DEPENDS ...): a static library without GUI dependency.
function(fd_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# fd_ui_library(name SOURCES ... DEPENDS ...): windows of one subsystem (Qt 6 Widgets).
function(fd_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT FD_BUILD_GUI)
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport ${ARG_DEPENDS})
endfunction()

# fd_test(name SOURCES ... DEPENDS ... [GUI]): one GoogleTest binary, registered with CTest.
function(fd_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_GUI AND NOT FD_BUILD_GUI)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ${ARG_GUI})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE fd_test_support_ui ${ARG_DEPENDS})
  else()
    target_link_libraries(${name} PRIVATE fd_test_support ${ARG_DEPENDS})
  endif()
  set(env "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${env}"
    DISCOVERY_TIMEOUT 60)
endfunction()
