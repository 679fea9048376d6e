# The hardening a distribution builds its packages with (Debian's
# dpkg-buildflags with hardening=+all, Fedora's defaults), for every target
# of the project, where the compiler and linker take it: stack protection,
# the checked C library calls (_FORTIFY_SOURCE, where the flags do not
# define it already, and only in optimised builds, which it needs), stack
# clash and control flow protection, position independent executables, and
# relocations made read-only at start. Off in sanitized and fuzz builds
# (their runtimes check more, and fortified calls hide errors from them)
# and for Windows, whose runtimes lack some of it.
#   include(cmake/hardening.cmake) after quibbet_flags exists.
#   QUIBBET_HARDENED is then true where the flags are used.
option(QUIBBET_HARDENING "Build with a distribution's hardening flags" ON)
set(QUIBBET_HARDENED FALSE)
if(NOT QUIBBET_HARDENING OR QUIBBET_SANITIZE OR QUIBBET_FUZZ OR WIN32 OR MSVC)
  return()
endif()
set(QUIBBET_HARDENED TRUE)

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "QUIBBET_HAS${flag}" has)
  check_cxx_compiler_flag(${flag} ${has})
  if(${has})
    target_compile_options(quibbet_flags INTERFACE ${flag})
  endif()
endforeach()

# A compiler (Ubuntu's) or CPPFLAGS (dpkg-buildflags) may define it already.
set(CMAKE_REQUIRED_FLAGS -O2)
check_cxx_source_compiles([[
  #include <cstdio>
  #ifdef _FORTIFY_SOURCE
  #error defined already
  #endif
  int main() { return 0; }]] QUIBBET_FORTIFY_UNDEFINED)
unset(CMAKE_REQUIRED_FLAGS)
if(QUIBBET_FORTIFY_UNDEFINED)
  target_compile_definitions(quibbet_flags INTERFACE
    $<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>:_FORTIFY_SOURCE=2>)
endif()

set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,-z,relro -Wl,-z,now)
check_cxx_source_compiles("int main() { return 0; }" QUIBBET_HAS_BINDNOW)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(QUIBBET_HAS_BINDNOW)
  target_link_options(quibbet_flags INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()

include(CheckPIESupported)
check_pie_supported(OUTPUT_VARIABLE pie_output LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
