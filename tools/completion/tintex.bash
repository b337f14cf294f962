# bash completion for tintex: commands, their options, and the values options take.
_tintex() {
  local cur prev command
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  command=${COMP_WORDS[1]}
  local common="--json --format --help"
  local spaces="xyz xyy lab lch luv lchuv uvw rgb hsl hsv hunterlab cone atd atd-small ntsc pal photocd metargb cmyk colorref macxyz"

  if [[ $COMP_CWORD -eq 1 ]]; then
    COMPREPLY=($(compgen -W "convert delta-e spectrum illuminants illuminant density filters report profile match separate plot --help --version" -- "$cur"))
    return
  fi
  case $prev in
    --format) COMPREPLY=($(compgen -W "text csv tsv json cgats" -- "$cur")); return ;;
    --from|--to)
      if [[ $command == match ]]; then
        COMPREPLY=($(compgen -W "lab xyz mrgb" -- "$cur") $(compgen -f -X '!*.@(icc|icm|ICC|ICM)' -- "$cur"))
      else
        COMPREPLY=($(compgen -W "$spaces" -- "$cur"))
      fi
      return ;;
    --illuminant)
      COMPREPLY=($(compgen -W "$(tintex illuminants 2>/dev/null | awk '{ print ($1 == "*") ? $3 : $2 }')" -- "$cur"))
      return ;;
    --observer) COMPREPLY=($(compgen -W "CIE1931 CIE1964" -- "$cur")); return ;;
    --formula) COMPREPLY=($(compgen -W "lab luv cmc all" -- "$cur")); return ;;
    --status) COMPREPLY=($(compgen -W "T E M A" -- "$cur")); return ;;
    --intent) COMPREPLY=($(compgen -W "perceptual relative saturation absolute" -- "$cur")); return ;;
    --class) COMPREPLY=($(compgen -W "mntr prtr scnr spac link abst nmcl" -- "$cur")); return ;;
    --space) COMPREPLY=($(compgen -W "RGB CMYK Lab XYZ GRAY" -- "$cur")); return ;;
    --pcs) COMPREPLY=($(compgen -W "XYZ Lab" -- "$cur")); return ;;
    --input|--profile|--output|--table) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
  esac
  local options
  case $command in
    convert) options="--from --to --illuminant --observer --input" ;;
    delta-e) options="--from --formula --illuminant --input" ;;
    spectrum) options="--input --illuminant --estimate" ;;
    density) options="--status --input" ;;
    illuminant)
      if [[ $COMP_CWORD -eq 2 ]]; then COMPREPLY=($(compgen -W "import" -- "$cur")); return; fi
      options="--tag --name --dir" ;;
    profile)
      if [[ $COMP_CWORD -eq 2 ]]; then COMPREPLY=($(compgen -W "dir list default info new" -- "$cur")); return; fi
      case ${COMP_WORDS[2]} in
        list) options="--class --space --pcs" ;;
        default) options="--unset" ;;
        new) options="--class --space --pcs --name" ;;
      esac ;;
    match) options="--from --to --intent --input" ;;
    separate) options="--profile --table --from --intent --inverse --classify --input" ;;
    plot)
      if [[ $COMP_CWORD -eq 2 ]]; then COMPREPLY=($(compgen -W "spectrum chromaticity gamut" -- "$cur")); return; fi
      options="--input --output --profile --monitor --illuminant" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options $common" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _tintex tintex
