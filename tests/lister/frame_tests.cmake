# Banners, statistics boxes and the ANSI statistics screen.
add_executable(lister_frame_tests
  ${CMAKE_CURRENT_LIST_DIR}/list_banners_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ansi_statistics_test.cpp
)
target_link_libraries(lister_frame_tests PRIVATE lorvane_lister lorvane_test_support GTest::gtest_main)
gtest_discover_tests(lister_frame_tests)

# The sample board of the demo and the benchmarks, and a whole run on it.
add_executable(sample_bbs_tests
  ${CMAKE_CURRENT_LIST_DIR}/sample_bbs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_bbs_report_test.cpp
)
target_link_libraries(sample_bbs_tests PRIVATE lorvane_common lorvane_test_support GTest::gtest_main)
target_compile_definitions(sample_bbs_tests PRIVATE
  SAMPLE_BBS_BINARY="$<TARGET_FILE:make_sample_bbs>" LORVANE_BINARY="$<TARGET_FILE:lorvane>")
add_dependencies(sample_bbs_tests make_sample_bbs lorvane)
gtest_discover_tests(sample_bbs_tests)
