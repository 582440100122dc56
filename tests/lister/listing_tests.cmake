# New-file window and listing line processing.
add_executable(lister_listing_tests
  ${CMAKE_CURRENT_LIST_DIR}/new_file_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_scan_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/new_file_clock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listing_lines_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real_listings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listing_differential_test.cpp
)
target_link_libraries(lister_listing_tests PRIVATE lorvane_lister lorvane_test_support GTest::gtest_main)
# Real listings of old BBSes are kept beside the repository, not in it; CI has them there.
set(LORVANE_REAL_LISTINGS_DIR "${CMAKE_SOURCE_DIR}/../shared/real-listings"
    CACHE PATH "Folder of the real listings (*.bbs) that RealListings.EveryListingInBothFormats reads")
if(NOT IS_DIRECTORY "${LORVANE_REAL_LISTINGS_DIR}")
  message(STATUS "RealListings.EveryListingInBothFormats will be skipped: no folder "
                 "${LORVANE_REAL_LISTINGS_DIR}; configure with -DLORVANE_REAL_LISTINGS_DIR=<folder of *.bbs listings>")
endif()
target_compile_definitions(lister_listing_tests PRIVATE
  LORVANE_REAL_LISTINGS_DIR="${LORVANE_REAL_LISTINGS_DIR}")
gtest_discover_tests(lister_listing_tests)
