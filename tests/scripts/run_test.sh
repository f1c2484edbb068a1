#!/usr/bin/env bash
# scripts/run and scripts/run-gui on a small project in place of the suite
# (KORVAN_SOURCE_DIR): a first build says so on its first line, the program
# starts after it with a clean standard output, a source file with a syntax
# error gives the compiler's message naming the file and a non-zero status,
# and arguments are refused with a message.  No run installs anything: the
# packages the set-up script looks for all seem missing, and stand-ins for
# apt-get and sudo first on PATH record any call.
#   run_test.sh PROJECT_ROOT
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# dpkg-query knows no package; apt-get and sudo write their arguments to
# installs.log.
fake="$work/bin"
mkdir -p "$fake"
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$work/installs.log" >"$fake/$tool"
done
chmod +x "$fake"/*
export PATH="$fake:$PATH"
# A test checks for missing packages and reports them; it never installs.
export KORVAN_DEPS=check

# A project that builds korvan7c and korvan7_gui where the suite's tree has
# them; the source of each is given.
make_project() {
  local dir="$1" console_source="$2"
  local gui_source='#include <cstdio>
int main() { std::puts("tiny korvan7_gui"); }'
  [ $# -ge 3 ] && gui_source="$3"
  mkdir -p "$dir"
  cat >"$dir/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(tiny CXX)
add_executable(korvan7c console.cpp)
set_target_properties(korvan7c PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/console/shell)
add_executable(korvan7_gui gui.cpp)
set_target_properties(korvan7_gui PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/gui/shell)
add_custom_target(gui_programs)
add_dependencies(gui_programs korvan7_gui)
# A test program, which neither script builds.
add_executable(some_tests gui.cpp)
CMAKE
  printf '%s\n' "$console_source" >"$dir/console.cpp"
  printf '%s\n' "$gui_source" >"$dir/gui.cpp"
}

# Runs a script of the suite on a project; status in $status, the output
# streams in $work/out and $work/err.
run_script() {
  local script="$1" project="$2"
  shift 2
  KORVAN_SOURCE_DIR="$project" "$root/scripts/$script" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}

good="$work/good"
make_project "$good" '#include <cstdio>
int main() { std::puts("tiny korvan7c"); }'

# First run: after the set-up check, the first line says that it builds;
# the program then runs.
run_script run "$good"
[ "$status" -eq 0 ] || fail "scripts/run on a good project: status $status: $(cat "$work/err")"
first="$(grep -v '^scripts/install-deps:' "$work/err" | head -n 1)"
case "$first" in
  "Building the normal tree in $good/build/normal: the first build may take several minutes.") ;;
  *) fail "scripts/run: first line of output is '$first'" ;;
esac
[ "$(cat "$work/out")" = "tiny korvan7c" ] || fail "scripts/run: standard output '$(cat "$work/out")'"
# Only the program it starts is built: no test program, no other program.
[ -e "$good/build/normal/some_tests" ] && fail "scripts/run built a test program"
[ -e "$good/build/normal/gui/shell/korvan7_gui" ] && fail "scripts/run built korvan7_gui"
# The missing packages are named, on standard error.
grep -q "^scripts/install-deps: Debian packages not installed: g++ .* dillo .*xterm" "$work/err" ||
  fail "scripts/run did not name the missing packages: $(cat "$work/err")"

# A second run builds nothing new and does not call itself a first build.
run_script run "$good"
[ "$status" -eq 0 ] || fail "second scripts/run: status $status"
grep -q "first build" "$work/err" && fail "second scripts/run still says it is a first build"
[ "$(cat "$work/out")" = "tiny korvan7c" ] || fail "second scripts/run: standard output '$(cat "$work/out")'"

run_script run-gui "$good"
[ "$status" -eq 0 ] || fail "scripts/run-gui on a good project: status $status"
[ "$(cat "$work/out")" = "tiny korvan7_gui" ] || fail "scripts/run-gui: standard output '$(cat "$work/out")'"
[ -e "$good/build/normal/some_tests" ] && fail "scripts/run-gui built a test program"

# A build interrupted as by Ctrl-C (an interrupt to the whole process group
# while a build step runs) says that it was interrupted, not that a file
# failed.
slow="$work/slow"
mkdir -p "$slow"
cat >"$slow/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(slow NONE)
add_custom_target(slow ALL COMMAND touch "$work/slow-started" COMMAND sleep 60)
CMAKE
KORVAN_SOURCE_DIR="$slow" setsid "$root/scripts/build" normal </dev/null >"$work/out" 2>"$work/err" &
group=$!
for _ in $(seq 1 600); do
  [ -e "$work/slow-started" ] && break
  sleep 0.1
done
[ -e "$work/slow-started" ] || fail "the slow build step never started: $(cat "$work/err")"
kill -INT -- "-$group" 2>/dev/null
wait "$group"
status=$?
[ "$status" -eq 130 ] || fail "interrupted build: status $status"
grep -qx "scripts/build: the build was interrupted; nothing failed: the same command goes on where it stopped" "$work/err" ||
  fail "interrupted build: $(cat "$work/err")"
grep -q "the build failed" "$work/err" && fail "interrupted build called a failure: $(cat "$work/err")"

# A syntax error: both scripts name the file and show the compiler's error;
# nothing is started.
broken="$work/broken"
make_project "$broken" 'int main( { return 0; }' 'int main( { return 1; }'
for script in run:console run-gui:gui; do
  source_file="${script#*:}.cpp"
  script="${script%%:*}"
  run_script "$script" "$broken"
  [ "$status" -ne 0 ] || fail "scripts/$script with a syntax error: status 0"
  grep -q "$source_file.*error" "$work/err" || fail "scripts/$script: no compiler error naming $source_file: $(cat "$work/err")"
  grep -q "FAILED:" "$work/err" || fail "scripts/$script: no FAILED line"
  grep -q "was not started" "$work/err" || fail "scripts/$script: no closing line"
  [ -s "$work/out" ] && fail "scripts/$script with a syntax error started something: $(cat "$work/out")"
done

# Arguments are refused before anything is built.
run_script run "$good" some.dat
[ "$status" -eq 2 ] || fail "scripts/run with an argument: status $status"
grep -q "korvan7c takes no arguments" "$work/err" || fail "scripts/run with an argument: $(cat "$work/err")"

# A machine where every package is there but one: dpkg-query knows all
# packages but $absent; apt-get fails on $absent as when another package
# manager holds the lock.  $1 is the absent package.
installs_but() {
  local absent="$1" bin="$work/bin-$1"
  mkdir -p "$bin"
  printf '#!/bin/sh\nfor a; do p="$a"; done\n[ "$p" = "%s" ] && exit 1\nprintf "install ok installed"\n' \
    "$absent" >"$bin/dpkg-query"
  printf '#!/bin/sh\necho "apt-get $*" >>"%s"\ncase " $* " in *" %s "*)\n  echo "E: Could not get lock /var/lib/dpkg/lock-frontend" >&2; exit 100 ;;\nesac\n' \
    "$work/apt.log" "$absent" >"$bin/apt-get"
  printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
  chmod +x "$bin"/*
  echo "$bin"
}

# An optional package that cannot be installed: one warning naming it and
# what does not work, and the build and the program go on.
for script in run run-gui; do
  bin="$(installs_but cups-bsd)"
  rm -f "$work/apt.log"
  PATH="$bin:$PATH" KORVAN_DEPS= run_script "$script" "$good"
  [ "$status" -eq 0 ] || fail "scripts/$script with cups-bsd failing: status $status: $(cat "$work/err")"
  case "$script" in
    run) [ "$(cat "$work/out")" = "tiny korvan7c" ] || fail "scripts/run with cups-bsd failing: '$(cat "$work/out")'" ;;
    run-gui) [ "$(cat "$work/out")" = "tiny korvan7_gui" ] || fail "scripts/run-gui with cups-bsd failing: '$(cat "$work/out")'" ;;
  esac
  [ "$(grep -c 'warning' "$work/err")" -eq 1 ] || fail "scripts/$script: not one warning: $(cat "$work/err")"
  grep -qx "scripts/install-deps: warning: could not install cups-bsd: charts cannot be printed (lpr); everything else goes on" "$work/err" ||
    fail "scripts/$script: no warning naming cups-bsd: $(cat "$work/err")"
  grep -q "apt-get install .*cups-bsd" "$work/apt.log" || fail "scripts/$script did not try to install cups-bsd"
done

# A package the build needs that cannot be installed stops scripts/run.
bin="$(installs_but libmotif-dev)"
PATH="$bin:$PATH" KORVAN_DEPS= run_script run "$good"
[ "$status" -ne 0 ] || fail "scripts/run with libmotif-dev failing: status 0"
grep -qx "scripts/install-deps: could not install libmotif-dev, which the build needs" "$work/err" ||
  fail "scripts/run with libmotif-dev failing: $(cat "$work/err")"
[ -s "$work/out" ] && fail "scripts/run with libmotif-dev failing started something: $(cat "$work/out")"

# --check names a missing help viewer and what it is for, with status 1.
bin="$(installs_but dillo)"
PATH="$bin:$PATH" KORVAN_DEPS= "$root/scripts/install-deps" --check 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "install-deps --check without dillo: status $status"
grep -qx "scripts/install-deps: Debian packages not installed: dillo (scripts/install-deps installs them)" "$work/err" &&
  grep -qx "scripts/install-deps: without dillo, the help pages do not open (dillo is the HTML viewer that xdg-open finds)" "$work/err" ||
  fail "install-deps --check without dillo: $(cat "$work/err")"

# A user who is not root on a machine without sudo: one line says that
# root or sudo is needed, with a non-zero status when a package the build
# needs is missing (a warning and status 0 when only an optional one is),
# and apt-get is never called.  PATH holds only the shell tools, the
# package stand-ins and an id that answers a user's id.
without_sudo() {
  local stubs="$1" bin="$work/nosudo-$(basename "$1")"
  mkdir -p "$bin"
  for tool in bash grep; do ln -sf "$(command -v "$tool")" "$bin/$tool"; done
  cp "$stubs/dpkg-query" "$stubs/apt-get" "$bin/"
  printf '#!/bin/sh\necho 1000\n' >"$bin/id"
  chmod +x "$bin/id"
  echo "$bin"
}
for absent in libmotif-dev cups-bsd; do
  bin="$(without_sudo "$(installs_but "$absent")")"
  rm -f "$work/apt.log"
  PATH="$bin" KORVAN_DEPS= "$root/scripts/install-deps" 2>"$work/err"
  status=$?
  case "$absent" in
    libmotif-dev)
      [ "$status" -ne 0 ] || fail "install-deps without root or sudo, $absent missing: status 0"
      line="scripts/install-deps: installing $absent needs root or sudo (sudo is not installed): run scripts/install-deps as root, or install sudo" ;;
    cups-bsd)
      [ "$status" -eq 0 ] || fail "install-deps without root or sudo, $absent missing: status $status"
      line="scripts/install-deps: warning: installing $absent needs root or sudo (sudo is not installed): run scripts/install-deps as root; everything else goes on" ;;
  esac
  [ "$(cat "$work/err")" = "$line" ] || fail "install-deps without root or sudo, $absent missing: $(cat "$work/err")"
  [ -e "$work/apt.log" ] && fail "install-deps without root or sudo called apt-get: $(cat "$work/apt.log")"
done

# No run installed anything.
[ -e "$work/installs.log" ] && fail "a run tried to install packages: $(cat "$work/installs.log")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "scripts/run and scripts/run-gui: all checks passed"
