#!/bin/sh
# The emulator of the Windows build: runs a Windows program under Wine. Wine's
# own messages are off except the loader's errors, which name a missing DLL;
# a program that cannot be loaded exits 53 and is reported as such.
: "${WINEDEBUG:=-all,err+module}"
# Headless, the desktop process cannot start; without it a message box fails
# at once instead of waiting for it.
: "${WINEDLLOVERRIDES:=explorer.exe=d}"
export WINEDEBUG WINEDLLOVERRIDES
wine "$@"
status=$?
if [ "$status" -eq 53 ]; then
  echo "wine-run: $1 could not be loaded (a DLL it needs is missing; see the err:module lines)" >&2
fi
exit "$status"
