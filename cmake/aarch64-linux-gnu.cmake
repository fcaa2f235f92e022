# Cross-building for arm64 on a Debian x86-64 machine: Debian's cross compiler, an arm64 system tree of the
# build's own (SOLVAREN_ARM64_SYSROOT, made by scripts/arm64-sysroot.sh from Debian's arm64 packages), the
# native Qt's tools (moc, rcc), and qemu, run by its path (SOLVAREN_QEMU_AARCH64), for the arm64 build
# helpers and tests. Nothing of arm64 is installed on the machine itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
if(NOT SOLVAREN_ARM64_SYSROOT OR NOT SOLVAREN_QEMU_AARCH64)
  message(FATAL_ERROR "set SOLVAREN_ARM64_SYSROOT and SOLVAREN_QEMU_AARCH64 (scripts/arm64.sh does)")
endif()
# The compiler checks' own projects see the same tree and emulator.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SOLVAREN_ARM64_SYSROOT SOLVAREN_QEMU_AARCH64)
set(CMAKE_SYSROOT ${SOLVAREN_ARM64_SYSROOT})
# Libraries, headers and CMake packages come from the tree alone; programs (moc, rcc) from the machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# -L: the arm64 programs' loader and libraries are the tree's; what the tree lacks (fonts, locales) is the
# machine's.
set(CMAKE_CROSSCOMPILING_EMULATOR ${SOLVAREN_QEMU_AARCH64} -L ${SOLVAREN_ARM64_SYSROOT})
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${SOLVAREN_ARM64_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
  ${SOLVAREN_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${SOLVAREN_ARM64_SYSROOT}/usr/share/pkgconfig)
