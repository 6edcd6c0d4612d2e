#!/usr/bin/env bash
# The program's main job on an embedded default: installs what is missing, builds, then runs the demo
# (scripts/demo.sh) on that build: a private MariaDB with demo data, a simulated Farmácia Popular service on
# loopback and the settings files next to a copy of the executable. With a display the window opens and the
# demo prints what to type; without one the demo types it under a virtual display, prints each step and
# leaves a picture of each in .run/demo. Stopping it (closing the window, Ctrl+C) stops everything it started.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

bash "$ROOT/scripts/setup.sh" "$BUILD"
exec bash "$ROOT/scripts/demo.sh" "$BUILD" "$ROOT/.run/demo"
