# Banners, statistics boxes and the ANSI statistics screen.
add_executable(lister_frame_tests
  ${CMAKE_CURRENT_LIST_DIR}/list_banners_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ansi_statistics_test.cpp
)
target_link_libraries(lister_frame_tests PRIVATE lorvane_lister lorvane_test_support GTest::gtest_main)
gtest_discover_tests(lister_frame_tests)
