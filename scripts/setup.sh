# Shared by scripts/play and scripts/test: install what is missing, then configure and build.
# Source it; it defines ensure_packages, build_tree and build_sanitize_tree.

runtime_packages="libsdl1.2-dev libsdl-mixer1.2-dev libminizip-dev libpng-dev zlib1g-dev
  libglu1-mesa-dev libgl1-mesa-dri libfltk1.3-dev libx11-dev fonts-dejavu-core cmake g++ make pkg-config"
sanitize_packages="clang libclang-rt-14-dev"
test_packages="googletest libgtest-dev libbenchmark-dev libosmesa6-dev xvfb xauth xdotool
  x11-apps x11-utils imagemagick sox $sanitize_packages clang-format clang-tidy chromium
  desktop-file-utils libglib2.0-bin"

# Installs the Debian packages named that are not installed yet; skips apt when none is missing.
ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Configures and builds into the given folder with the given extra CMake options.
build_tree() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null &&
        cmake --build "$dir" -j "$(nproc)"
}

# The soak and the fuzzers share one tree: clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage, so the rules are compiled once for both.
sanitize_dir="$root/build-sanitize"

# build_sanitize_tree TARGET...: configures $sanitize_dir and builds the targets named.
build_sanitize_tree() {
    CC=clang CXX=clang++ cmake -S "$root" -B "$sanitize_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVORKANE_FUZZ=ON -DVORKANE_SANITIZE=ON -DVORKANE_TESTS=OFF >/dev/null &&
        cmake --build "$sanitize_dir" -j "$(nproc)" --target "$@" >/dev/null
}
