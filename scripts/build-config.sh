# The project's official build folders and their options, shared by scripts/test.sh and
# scripts/run.sh. Source it; it defines veltran_configure.

# veltran_configure ROOT NAME: configures ROOT/build/NAME with Ninja for one of linux, linux-asan,
# linux-tsan, win32 or win64.
veltran_configure() {
  local root=$1 name=$2
  local -a options
  case $name in
    linux) options=(-DCMAKE_BUILD_TYPE=Release) ;;
    linux-asan) options=(-DCMAKE_BUILD_TYPE=Release -DVELTRAN_SANITIZE=ON -DVELTRAN_BENCHMARKS=OFF) ;;
    linux-tsan) options=(-DCMAKE_BUILD_TYPE=Release -DVELTRAN_TSAN=ON -DVELTRAN_BENCHMARKS=OFF) ;;
    win32) options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" -DVELTRAN_BENCHMARKS=OFF) ;;
    win64) options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake" -DVELTRAN_BENCHMARKS=OFF) ;;
    *)
      echo "veltran_configure: unknown build $name" >&2
      return 2
      ;;
  esac
  cmake -S "$root" -B "$root/build/$name" -G Ninja "${options[@]}"
}
