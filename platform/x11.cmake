# The X11 window backend of the POSIX build (platform/posix/X11*.cpp): Xlib only, linked into the
# library and everything built on veltran_core.
find_package(X11 REQUIRED)
target_link_libraries(veltran_core PUBLIC X11::X11)
