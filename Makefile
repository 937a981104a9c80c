# Newcomer entry points: `make play` and `make test`. Each installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps play test test-asan bench build release clean fuzz autoplay-table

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

# The bot plays the default level table in order from a first launch (also a test of make test).
autoplay-table: deps
	cmake -S . -B $(BUILD)/debug -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)/debug -j $(JOBS) --target ragdoll
	scripts/autoplay-table $(BUILD)/debug/ragdoll

bench: deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)/release -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/release/bench_*; do echo "== $$b"; $$b; done

# Fuzzes every loader for FUZZ_SECONDS each with libFuzzer (clang, installed on demand). New
# inputs gather in $(BUILD)/fuzz/corpus; tests/fuzz/corpus holds the small stored seeds.
FUZZ_SECONDS ?= 60
FUZZ_HARNESSES = level_table template template_run mesh material animation animator save_file prefs kit_record kit_settings analytics_store image audio_clip font shader physic_material solution
fuzz:
	@scripts/install-deps.sh fuzz
	cmake -S . -B $(BUILD)/fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-gline-tables-only -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRAGDOLL_FUZZ=ON
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target fuzz_loaders
	@for name in $(FUZZ_HARNESSES); do mkdir -p $(BUILD)/fuzz/corpus/$$name; echo "== $$name"; \
	  dict=tests/fuzz/$${name%%_*}.dict; [ -f $$dict ] && dict=-dict=$$dict || dict=; \
	  RAGDOLL_FUZZ_HARNESS=$$name $(BUILD)/fuzz/fuzz_loaders -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 $$dict \
	    -print_final_stats=1 $(BUILD)/fuzz/corpus/$$name tests/fuzz/corpus/$$name || exit 1; done

clean:
	rm -rf $(BUILD)
