# Qwt's own pkg-config file asks for OpenGL, which nothing here needs.
find_path(QWT_INCLUDE_DIR qwt_plot.h PATH_SUFFIXES qwt qwt-qt5)
find_library(QWT_LIBRARY NAMES qwt-qt5)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Qwt REQUIRED_VARS QWT_LIBRARY QWT_INCLUDE_DIR)

if(Qwt_FOUND AND NOT TARGET Qwt::Qwt)
  # One header of Qwt 6.1 spells a destructor in a way that C++20 forbids. The headers find each
  # other in their own folder, so the build uses copies of them all, with that line mended.
  set(qwt_headers ${PROJECT_BINARY_DIR}/qwt)
  file(COPY ${QWT_INCLUDE_DIR}/ DESTINATION ${qwt_headers}
       FILES_MATCHING PATTERN qwt*.h PATTERN qwt_series_store.h EXCLUDE)
  file(READ ${QWT_INCLUDE_DIR}/qwt_series_store.h qwt_store)
  string(REPLACE "~QwtSeriesStore<T>()" "~QwtSeriesStore()" qwt_store "${qwt_store}")
  file(CONFIGURE OUTPUT ${qwt_headers}/qwt_series_store.h CONTENT "@qwt_store@" @ONLY)

  add_library(Qwt::Qwt UNKNOWN IMPORTED)
  set_target_properties(Qwt::Qwt PROPERTIES
    IMPORTED_LOCATION ${QWT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${qwt_headers})
endif()
