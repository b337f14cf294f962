#!/bin/sh
# The emulator of the Windows build: runs a Windows program under Wine. Wine's
# own messages are off except the loader's errors, which name a missing DLL;
# a program that cannot be loaded exits 53 and is reported as such.
#   wine-run.sh [--desktop] program [arguments]
#   --desktop                        run on a desktop of its own with Wine's null
#                                    display driver, where windows can be made
#   TINTEX_WINE_OVERRIDES=mscms=n,b  more DLL overrides (here: a stand-in's file
#                                    before Wine's own mscms.dll)
: "${WINEDEBUG:=-all,err+module}"
desktop=
if [ "${1:-}" = "--desktop" ]; then
  desktop=1
  shift
fi
program=$1
if [ -n "$desktop" ]; then
  # A message box there waits for a click. explorer answers 0 whatever the
  # program's status: such a test passes on what the program prints.
  set -- explorer "/desktop=tintex$$,640x480,null" "$@"
else
  # Headless, the desktop process cannot start; without it a message box fails
  # at once instead of waiting for it.
  : "${WINEDLLOVERRIDES:=explorer.exe=d}"
fi
if [ -n "${TINTEX_WINE_OVERRIDES:-}" ]; then
  WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}$TINTEX_WINE_OVERRIDES"
fi
export WINEDEBUG WINEDLLOVERRIDES
wine "$@"
status=$?
if [ "$status" -eq 53 ]; then
  echo "wine-run: $program could not be loaded (a DLL it needs is missing; see the err:module lines)" >&2
fi
exit "$status"
