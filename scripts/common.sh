# Shared by scripts/run and scripts/test: install what is missing, configure and build a tree.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

BUILD_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl1-mesa-dev
  qt6-translations-l10n  # Qt's own texts (file dialogs, buttons) in Spanish
  libzip-dev zip unzip
  zlib1g-dev  # the zip engine inflates and checks plain entries itself
  libdeflate-dev  # ... and inflates those it can hold whole in one call, three times as fast
)
# The libFuzzer binaries: Debian's clang and the runtime libFuzzer links with.
FUZZ_PACKAGES=(clang libclang-rt-dev)
TEST_PACKAGES=(
  python3 python3-dbfread python3-dbf python3-pil
  giflib-tools gifsicle libgif-dev
  libreoffice-calc-nogui ffmpeg
  poppler-utils
  locales
  xvfb  # an X display without a window manager, for the tests of the first showing
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The decimal-comma locale that the number-text tests switch to.
ensure_comma_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^es_ES\.utf-\?8$'; then
    as_root localedef -i es_ES -f UTF-8 es_ES.UTF-8 || echo "warning: es_ES.UTF-8 could not be generated"
  fi
}

# configure_and_build <build dir> <cmake args...>
configure_and_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(nproc)"
}
