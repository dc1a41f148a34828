#!/usr/bin/env bash
# Memcheck over the single-threaded test programs that reach the vector kernels' routines:
# products and squares on every road (blocks, Karatsuba, transforms), division, gcd and half-gcd,
# roots, the level dispatch and its known-answer check. Under valgrind the kernels run at the
# level that check picks there (valgrind reports AVX2 without AVX-512, and its AVX2 arithmetic
# fails the check, so: scalar); the tests compare the results with their references as in the
# ordinary run. A failed test or any memcheck error (definite leaks included) fails the run.
#
#   tools/valgrind.sh [BUILD_DIR]    (default build/default, after its build)
#
# The filters keep it to a few minutes on two cores: the tests that met the fault when the check
# was missing, and one or two of each other family.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}

if ! command -v valgrind >/dev/null; then
  sudo_cmd=(); [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq valgrind
fi

vg=(valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite)
# program, filter
runs=(
  test_simd "KnownAnswer.*:Dispatch.*-KnownAnswer.TheHostsRoundingModeAndFlagsSurviveTheCheck"
  test_poly "Chooser.BothSidesOfEveryCrossover:Chooser.PeeledProductsPastATransformLength:TransformedOperand.*:\
Products/NewtonDivisionBy.*:Division.MatchesSchoolbookAndRecombines:Product.MatchesSchoolbook:Square.*"
  test_gcd "HalfGcd.RandomOperandsAtSeveralRecursionDepths:HalfGcd.GcdextLeavesWhatThePlainStepsLeave:\
Gcd.RandomOperandsWithACommonFactor:Gcdext.BezoutOnRandomOperands:ModInv.InverseTimesAIsOneModuloM:\
PowModFast.AgainstBinaryPoweringAroundTheCrossover"
  test_roots "Roots.KnownRootSetsAtEveryPrimeClass:Roots.LargerDegreeAtA62BitPrime:Lambda.FailingHeapKeepsTheResult:\
Lambda.AgainstTheProductOfLinearFactors:BerlekampMassey.RecurrencesOfKnownOrder"
)

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for ((i = 0; i < ${#runs[@]}; i += 2)); do
  prog=${runs[i]} filter=${runs[i + 1]}
  # two at a time
  if [ "${#pids[@]}" -ge 2 ]; then wait "${pids[0]}" || true; pids=("${pids[@]:1}"); fi
  ( rc=0
    "${vg[@]}" "$build/tests/$prog" --gtest_brief=1 "--gtest_filter=$filter" >"$logs/$i.log" 2>&1 || rc=$?
    echo "$rc" >"$logs/$i.rc" ) &
  pids+=($!)
done
wait

failed=0 passed=0
for ((i = 0; i < ${#runs[@]}; i += 2)); do
  prog=${runs[i]} rc=$(cat "$logs/$i.rc")
  echo "== valgrind memcheck: $prog --gtest_filter=${runs[i + 1]} (exit $rc)"
  cat "$logs/$i.log"
  if [ "$rc" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "valgrind: $passed passed, $failed failed"
[ "$failed" = 0 ]
