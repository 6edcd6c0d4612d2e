# Sourced by the scripts that need Debian packages. SUDO is empty for root, "sudo" otherwise.
#   instalar_pacotes NAME PACKAGE...   installs those not yet installed, saying so as "NAME: installing ..."
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

instalar_pacotes() {
    local nome=$1 p
    shift
    local faltam=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
    done
    ((${#faltam[@]})) || return 0
    echo "$nome: installing ${faltam[*]}"
    # Another script of the project may be installing at the same moment: wait for its lock, not fail.
    $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
        "${faltam[@]}" >/dev/null
}
