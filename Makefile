# Thin wrapper over CMake + Ninja for the everyday commands. `make` alone
# builds.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
WINDOWS_BUILD ?= build-windows
VERSION := $(shell sed -n 's/^project.Mironea VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DEB := dist/mironea_$(VERSION)_$(shell dpkg --print-architecture).deb
.DEFAULT_GOAL := build

.PHONY: deps build run check test test-asan bench bench-start clean package test-package fuzz test-fuzz
.PHONY: windows test-windows

deps:
	./scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

run: build
	cd $(BUILD) && ./mironea

# Every test fails after CTEST_TIMEOUT seconds rather than hold the run up
# for good: a test that waits on a window which never comes is a failure.
CTEST_TIMEOUT ?= 300
CTEST = ctest --output-on-failure --timeout $(CTEST_TIMEOUT)

# The tests of the build folder alone: unit, window and end-to-end.
check: build
	cd $(BUILD) && $(CTEST)

test: build
	cd $(BUILD) && $(CTEST)
	$(MAKE) test-asan
	$(MAKE) test-package
	$(MAKE) test-fuzz

# Every test again (unit, window and both end-to-end runs), on a build of the
# program and its tests with AddressSanitizer, LeakSanitizer and UBSan. Any
# report fails the test; the only leaks let through are those wholly inside
# the system libraries the toolkit loads, listed with their reasons in
# tests/sanitizers/lsan.supp.
SANITIZER_ENV = \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIRONEA_SANITIZE=ON
	cmake --build $(ASAN_BUILD)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) $(CTEST)

# The Debian package, from a Release build of the program alone.
package: deps
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
	cmake --build $(RELEASE_BUILD) --target mironea mironea_desktop_files
	cd $(RELEASE_BUILD) && cpack -G DEB
	mkdir -p dist
	rm -f dist/mironea_*.deb
	cp $(RELEASE_BUILD)/$(notdir $(DEB)) $(DEB)

# The package unpacked and its launcher started under Xvfb.
test-package: package
	tests/package/run.sh $(DEB)

# libFuzzer targets (clang, ASan, UBSan): FUZZ_SECONDS per target, then the
# executions and the line coverage of the corpus.
fuzz: deps
	FUZZ_BUILD=$(FUZZ_BUILD) fuzz/run fuzz $(FUZZ_SECONDS)

# The whole fuzz corpus replayed in full, then a short run of each target.
test-fuzz: deps
	FUZZ_BUILD=$(FUZZ_BUILD) fuzz/run check

bench: build
	$(BUILD)/bench/mironea_bench
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/comparison_window_bench

# Start-up: the program and a bare Qt window, 20 starts each under Xvfb.
bench-start: build
	./scripts/bench-start $(BUILD)

# The Windows program, cross-built: dist/mironea.exe, dist/mironea-windows.zip
# and the setup program dist/mironea-setup.exe.
# The first run builds a static Qt for Windows (an hour or more) into
# ~/.cache/mironea and reuses it afterwards.
windows:
	./scripts/build-windows $(WINDOWS_BUILD)

# The core, diagram and window tests, an end-to-end run and the setup
# program installed and uninstalled, all under Wine.
test-windows: windows
	./scripts/test-windows $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(WINDOWS_BUILD)-icon dist
