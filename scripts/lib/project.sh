# What the scripts share. Sourcing this file moves to the project's root.

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

readonly packages=(
  ca-certificates clang clang-format clang-tidy cmake duktape-dev fonts-liberation fonts-wine
  fonts-wqy-microhei g++-mingw-w64-x86-64-posix googletest lld ninja-build openssl osslsigncode
  python3 wine wine64 xvfb zip
)

# For scripts/in-wine: keeps a build that has expired from asking what to do.
readonly without_expiry=(--env deployment.expiration.check.enabled=false)

install_missing_packages() {
  local package missing=() as_root=()
  for package in "${packages[@]}"; do
    if [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) != installed ]]; then
      missing+=("$package")
    fi
  done
  ((${#missing[@]})) || return 0

  echo "Installing ${missing[*]}"
  ((EUID == 0)) || as_root=(sudo)
  quietly "${as_root[@]}" apt-get update
  quietly "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install --yes --no-install-recommends "${missing[@]}"
}

# Runs a command, and shows its output only when it fails.
quietly() {
  local output
  output=$("$@" 2>&1) || { echo "$output" >&2; return 1; }
}

# configure [-DSETTING=value...]
configure() {
  install_missing_packages
  if (($#)) || [[ ! -f build/build.ninja ]]; then
    quietly cmake --preset default "$@"
  fi
}

# build <target>...
build() {
  cmake --build --preset default --target "$@"
}

# Prints the project's C and C++ files, each followed by a NUL: those that git tracks, and no others.
# A build folder is untracked whatever its name, and holds files that CMake writes or copies, so it
# is left out without being named; a new file counts once it has been added.
source_files() {
  local file
  git ls-files -z --cached -- '*.cpp' '*.c' '*.h' |
    while IFS= read -r -d '' file; do
      [[ ! -f $file ]] || printf '%s\0' "$file"
    done
}

# format_sources <clang-format option>...
# Runs clang-format over source_files. The names follow "--", so that none is taken for an option.
format_sources() {
  source_files | xargs -0 clang-format "$@" --
}
