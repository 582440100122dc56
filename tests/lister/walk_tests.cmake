# Run log, ProBoard figures, area walk and the FrontDoor request list.
add_executable(lister_walk_tests
  ${CMAKE_CURRENT_LIST_DIR}/run_log_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proboard_data_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/area_boxes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/area_walk_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_observer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/background_worker_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_base_report_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/duplicate_check_test.cpp
)
target_link_libraries(lister_walk_tests PRIVATE lorvane_lister lorvane_board_files lorvane_test_support GTest::gtest_main)
gtest_discover_tests(lister_walk_tests)
