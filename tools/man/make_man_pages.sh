#!/bin/sh
# Writes tintex(1) and tintex-COMMAND(1) for every command "tintex --help" lists, from the
# --help texts, with help2man:
#   make_man_pages.sh TINTEX OUTPUT_DIR
set -eu
tintex=$1
out=$2
mkdir -p "$out"
help2man --no-info --no-discard-stderr --section=1 --name="colour conversions, spectra, densities and profiles" \
  --version-option=--version --output="$out/tintex.1" "$tintex"
"$tintex" --help | sed -n '/^commands:/,/^$/p' | sed -n 's/^  \([a-z-]*\)  *\(.*\)$/\1 \2/p' |
  while read -r command summary; do
    help2man --no-info --no-discard-stderr --section=1 --name="$summary" \
      --help-option="$command --help" --version-option=--version \
      --output="$out/tintex-$command.1" "$tintex"
    # help2man names the page after the program; the page is the command's.
    sed -i -e "s/^\.TH TINTEX /.TH TINTEX-$(echo "$command" | tr a-z A-Z) /" \
      -e "/^\.SH NAME/{n;s/^tintex /tintex-$command /}" "$out/tintex-$command.1"
  done
