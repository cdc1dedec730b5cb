#!/usr/bin/env bash
# Lists the programs that the tests and benchmarks call (found in their sources) and fails when one
# is missing from scripts/programs.txt, which scripts/setup.sh installs. With --installed it also
# fails when a listed program is not on the PATH. Node and npx come with the machine (setup.sh
# checks their version); the web packages' own programs run through npx.
set -uo pipefail
cd "$(dirname "$0")/.."

declare -A package_of
while read -r program package; do
  [[ -z "$program" || "$program" == \#* ]] && continue
  package_of[$program]=$package
done <scripts/programs.txt

sources=$(find e2e host/tests web services tools scripts -type f \
  \( -name '*.ts' -o -name '*.py' -o -name '*.mjs' -o -name '*.sh' \) -not -path '*/node_modules/*' \
  -not -name check-programs.sh)
# execFileSync('x' / spawn('x' / runProgram('x' in TypeScript, subprocess.run(["x" in Python, a quoted '/usr/bin/x'
# anywhere, find_program(VAR x and COMMAND /usr/bin/x in CMake.
called=$(
  {
    grep -ohE "\b(execFileSync|execFile|spawnSync|spawn|execSync|runProgram)\(['\"][A-Za-z0-9_.-]+" $sources |
      sed -E "s/.*\(['\"]//"
    grep -ohE "subprocess\.(run|Popen|check_output|check_call|call)\(\[\"[A-Za-z0-9_.-]+" $sources |
      sed -E 's/.*\["//'
    grep -ohE "['\"]/usr/bin/[A-Za-z0-9_.-]+['\"]" $sources | sed -E "s|.*/||; s/['\"]//"
    grep -ohE "find_program\([A-Z_]+ [A-Za-z0-9_.-]+" $(find . -name CMakeLists.txt -not -path './node_modules/*' -not -path './build/*') |
      sed -E 's/.* //'
    grep -ohE "COMMAND /usr/bin/[A-Za-z0-9_.-]+" $(find . -name CMakeLists.txt -not -path './node_modules/*' -not -path './build/*') |
      sed -E 's|.*/||'
  } | grep -vxE 'node|npx' | sort -u
)

status=0
for program in $called; do
  package=${package_of[$program]:-}
  if [[ -z "$package" ]]; then
    echo "check-programs: $program is called by a test but not listed in scripts/programs.txt" >&2
    status=1
  elif [[ "${1:-}" == --installed ]] && ! command -v "$program" >/dev/null; then
    echo "check-programs: $program is missing (Debian package $package; run bash scripts/setup.sh)" >&2
    status=1
  fi
done
echo "check-programs: the tests call $(echo $called | wc -w) programs: $(echo $called)"
exit $status
