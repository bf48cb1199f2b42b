#!/bin/sh
# Starts Pawnwise light from its program folder, where the engine, the sounds and the help sit
# beside it. Found relative to this script, so the installed tree can be moved as a whole.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/pawnwise/pawnwise" "$@"
