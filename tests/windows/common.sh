# Shared by the checks of the Windows build in this folder (sourced, not run).
set -euo pipefail

KVZ_WINE_RUN=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts/windows.d" && pwd)/wine-run
KVZ_WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# The check's name and what went wrong; the check stops there.
fail() {
  echo "FAIL ($(basename "$0")): $*" >&2
  exit 1
}

pass() {
  echo "ok ($(basename "$0")): $*"
}

# The Windows path of a Unix path, as Wine's Z: drive shows it.
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}
