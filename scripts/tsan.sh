#!/usr/bin/env bash
# Builds the tree with ThreadSanitizer and runs the suites whose code works on
# more than one thread (workers, loaders, exports, the FTP client and its test
# servers, downloads, the single-instance channel, printer discovery). Uses
# Debian's clang-16 (apt-get install clang-16 libclang-rt-16-dev): the runtime
# of clang 14 aborts at the first fork(), which these suites need for their
# servers and child programs. Qt is not built with the sanitizer, so the
# hand-overs inside Qt (posted events, its own locks) are waived in
# scripts/tsan.supp; everything else it reports is a fault of ours. A one-off
# lane, not part of CI:
#   KESTOVA_JOBS=2 KESTOVA_TEST_JOBS=4 scripts/tsan.sh [ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KESTOVA_TSAN_BUILD_DIR:-$root/build-tsan}"
for tool in clang-16 clang++-16; do
  command -v "$tool" >/dev/null || { echo "tsan.sh: $tool is missing (apt-get install clang-16 libclang-rt-16-dev)" >&2; exit 1; }
done
flags="-fsanitize=thread -fno-omit-frame-pointer"
# The shared runtime, so that the shared Tavrel library links on its own too.
runtime=$(clang-16 -print-runtime-dir)
link="-fsanitize=thread -shared-libsan -Wl,-rpath,$runtime"
# One ctest entry per case, so that the suites below can be picked by name.
CC=clang-16 CXX=clang++-16 KESTOVA_BUILD_DIR="$build" "$root/scripts/build.sh" \
  -DKESTOVA_BUILD_TESTS=ON -DKESTOVA_BUILD_BENCH=OFF -DKESTOVA_TEST_PER_CASE=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link"
# halt_on_error: the first report fails the test that met it. The waivers
# name Qt's functions, so the reports need a symbolizer.
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] || { echo "tsan.sh: llvm-symbolizer is missing (apt-get install llvm)" >&2; exit 1; }
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$root/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 report_signal_unsafe=0 external_symbolizer_path=$symbolizer}"
threaded='(^|/)(MainWindowFixture|SingleInstance|WorkspaceFiles|ThreadTeardown|OrvoMessageBox|ProgressBarTest'
threaded+='|OrvoProgressHandler|OrvoDefaltProgressHandler|LoaderOnThread|CancelOfOneJob|OrvoModelLoader|ModelData'
threaded+='|DnsServiceDiscovery|OrvoPrinterGreeting|OrvoReachabilityProbe|OrvoPrinterSearch|OrvoPrinterSearchStop'
threaded+='|SendLocalSlices|FtpClient|FtpClientScripted|FtpClientMultiLine|DownloadTool|DownloadToolStorage'
threaded+='|DownloadToolTls|CurrentPrinterType|PrinterConfigSave|ExportSliceTest|OrvoImageSave|SliceWorker'
threaded+='|WorkFolder|EndToEnd|JobPanel|TurnedScans)\.'
# Qt's vfork-like start of child processes stops the runtime; the preloaded
# shim makes Qt fork instead (scripts/tsan-fork-shim.c).
cc -shared -fPIC -O2 -o "$build/libtsan-fork-shim.so" "$root/scripts/tsan-fork-shim.c" -ldl
export LD_PRELOAD="$build/libtsan-fork-shim.so${LD_PRELOAD:+:$LD_PRELOAD}"
cd "$build"
ctest --output-on-failure --no-tests=error --label-regex '^plain$' --tests-regex "$threaded" \
  --parallel "${KESTOVA_TEST_JOBS:-$(nproc)}" "$@"
