# Newcomer entry points: `make play` and `make test`. Each installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps play test test-asan bench build release clean

deps:
	@scripts/install-deps.sh

release: deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)/release -j $(JOBS) --target ragdoll

play: release
	$(BUILD)/release/ragdoll $(ARGS)

build: deps
	cmake -S . -B $(BUILD)/debug -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)/debug -j $(JOBS)

test: build
	cd $(BUILD)/debug && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DRAGDOLL_SANITIZE=ON
	cmake --build $(BUILD)/asan -j $(JOBS)
	cd $(BUILD)/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)/release -j $(JOBS)
	@for b in $(BUILD)/release/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
