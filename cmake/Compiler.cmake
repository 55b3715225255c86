set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Qt 5's moc cannot parse C++20's standard headers. It skips them when it is told an ancient
# standard, and none of the compiler's macros.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOMOC_COMPILER_PREDEFINES OFF)
set(CMAKE_AUTOMOC_MOC_OPTIONS -D__cplusplus=1)
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# -O3 doubles the compile time of the Eigen code and gains nothing measurable.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
add_compile_definitions(QT_DISABLE_DEPRECATED_BEFORE=0x050F00)

if(RUX_WERROR)
  add_compile_options(-Werror)
endif()

if(RUX_SANITIZE)
  add_compile_options(-fsanitize=${RUX_SANITIZE} -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=${RUX_SANITIZE})
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  if(RUX_SANITIZE MATCHES "undefined")
    add_compile_options(-fsanitize=float-cast-overflow -fno-sanitize-recover=all)
  endif()
endif()

find_program(CCACHE ccache)
if(CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# Unoptimised Eigen is 50 times slower, so the given sources get -O2 in every build type.
function(rux_always_optimise target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -O2)
endfunction()
