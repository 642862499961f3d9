# The X11 window backend of the POSIX build (platform/x11/): Xlib only, linked into the platform
# library and everything built on it.
find_package(X11 REQUIRED)
target_link_libraries(veltran_platform PUBLIC X11::X11)
