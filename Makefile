# Thin wrapper over CMake + Ninja for the two everyday commands.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test test-asan bench clean

deps:
	./scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

run: build
	cd $(BUILD) && ./mironea

test: build
	cd $(BUILD) && ctest --output-on-failure
	$(MAKE) test-asan

# Core and diagram tests again, built with AddressSanitizer and UBSan.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIRONEA_SANITIZE=ON
	cmake --build $(ASAN_BUILD) --target core_test diagram_test
	cd $(ASAN_BUILD) && ctest --output-on-failure -L sanitized

bench: build
	$(BUILD)/mironea_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
