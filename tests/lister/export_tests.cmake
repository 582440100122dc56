# The exports: their files, texts and page names, the parts of the web view, the paging of
# the web pages, the search index and the shape of the JSON document.
find_package(nlohmann_json 3 REQUIRED)
add_executable(lister_export_tests
  ${CMAKE_CURRENT_LIST_DIR}/export_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_view_parts_test.cpp
)
target_link_libraries(lister_export_tests PRIVATE lorvane_lister lorvane_test_support nlohmann_json::nlohmann_json
                      GTest::gtest_main)
gtest_discover_tests(lister_export_tests)
