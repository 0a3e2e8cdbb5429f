# The toolkit as two targets: wx_base (strings, files, streams, the command
# line: what reading scripts and the checker need, no display) and wx_gui
# (wx_base and the window libraries; on wxGTK also GTK itself, which the list
# box is tuned through).
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
add_library(wx_base INTERFACE)
target_include_directories(wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(wx_base INTERFACE ${wxWidgets_LIBRARIES})

# A second search sets the same variables for the window libraries.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
add_library(wx_gui INTERFACE)
target_link_libraries(wx_gui INTERFACE wx_base ${wxWidgets_LIBRARIES})
if(wxWidgets_DEFINITIONS MATCHES "__WXGTK__" OR wxWidgets_CXX_FLAGS MATCHES "__WXGTK__")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  target_link_libraries(wx_gui INTERFACE PkgConfig::GTK3)
endif()
