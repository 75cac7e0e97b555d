# Quick start: `make demo` shows the logger against a simulated meter, `make test` runs every test.
BUILD      ?= build
BENCH_DIR  ?= build-bench
JOBS       ?= $(shell nproc)
# Most tests wait on a meter, a broker or a timer rather than compute: twice as many at once
# as there are cores keeps the cores busy.
TEST_JOBS  ?= $(shell echo $$(( $$(nproc) * 2 )))
CMAKE_ARGS ?=

.PHONY: all deps configure build test demo run bench asan tsan clean package install screenshots soak

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

# The soak (docs/RELIABILITY.md): the real window, worker, simulator and broker for
# SOAK_CYCLES readings under scheduled faults, on a clock as fast as the cycles allow. A
# month's worth by default; it prints a line every tenth and a table at the end.
SOAK_CYCLES ?= 1000000
soak: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SOAK_CYCLES=$(SOAK_CYCLES) ./soak_tests

demo: build
	@bash tools/demo.sh $(BUILD)

run: build
	$(BUILD)/templogger

# The README's pictures in docs/, taken with the real window under xvfb-run.
screenshots: build
	bash tools/screenshots.sh $(BUILD) docs

# The Debian package, $(BUILD)/templogger_<version>_<arch>.deb; install it with
# `sudo apt install ./$(BUILD)/templogger_*.deb`.
package: build
	cd $(BUILD) && cpack -G DEB

# Installs under PREFIX, /usr/local unless told otherwise (system directories need root).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEMPLOGGER_BUILD_TESTS=OFF -DTEMPLOGGER_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	cmake --build $(BENCH_DIR) --target run-bench

# The whole test suite under AddressSanitizer with UndefinedBehaviorSanitizer, or under
# ThreadSanitizer, in build-asan/ or build-tsan/. Every process the tests start (the logger,
# the simulator) is instrumented too and writes its reports under the build's reports/; any
# report fails the run, also one from a child whose exit status no test looks at.
SAN_FLAGS_asan := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SAN_FLAGS_tsan := -fsanitize=thread
SAN_OPTIONS = halt_on_error=1:log_path=$(CURDIR)/build-$@/reports/report
SAN_SUPP = suppressions=$(CURDIR)/tools/sanitizers

asan tsan: deps
	cmake -S . -B build-$@ -G Ninja -DCMAKE_BUILD_TYPE= \
	  "-DCMAKE_CXX_FLAGS=-O1 -g1 $(SAN_FLAGS_$@)" "-DCMAKE_EXE_LINKER_FLAGS=$(SAN_FLAGS_$@)"
	cmake --build build-$@ -j $(JOBS)
	rm -rf build-$@/reports && mkdir -p build-$@/reports
	cd build-$@ && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=$(SAN_OPTIONS):detect_leaks=1 \
	  LSAN_OPTIONS=$(SAN_SUPP)/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=$(SAN_OPTIONS):$(SAN_SUPP)/ubsan.supp:print_stacktrace=1 \
	  TSAN_OPTIONS=$(SAN_OPTIONS):$(SAN_SUPP)/tsan.supp:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS)
	@if [ -n "$$(ls -A build-$@/reports)" ]; then \
	  cat build-$@/reports/*; echo "$@: the sanitizer reported the problems above" >&2; exit 1; \
	fi

clean:
	rm -rf $(BUILD) $(BENCH_DIR) build-asan build-tsan

# ---- Fuzzing: libFuzzer targets built with clang into $(FUZZ_DIR), each run in turn for
# FUZZ_SECONDS on a scratch corpus ($(FUZZ_DIR)/corpus/<target>, where new inputs go) seeded
# from tests/fuzz/corpus/<target> and the kept crash inputs. A crash, leak, UB report or hang
# fails the run; its input is left in $(FUZZ_DIR)/artifacts/<target>/.
FUZZ_DIR     ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= meter_reply log_replay settings seal events
FUZZ_FLAGS   := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all

.PHONY: fuzz fuzz-deps fuzz-build clean-fuzz

fuzz-deps:
	@bash tools/install-deps.sh fuzz

$(FUZZ_DIR)/build.ninja: | fuzz-deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" \
	  -DTEMPLOGGER_BUILD_TESTS=OFF -DTEMPLOGGER_BUILD_FUZZ=ON

fuzz-build: fuzz-deps $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)

fuzz: fuzz-build
	@failed=; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/artifacts/$$t; \
	  kept=; [ -d tests/fuzz/regressions/$$t ] && kept=tests/fuzz/regressions/$$t; \
	  limit=; [ $$t = meter_reply ] && limit=-max_len=65; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    $(FUZZ_DIR)/fuzz_$$t $(FUZZ_DIR)/corpus/$$t tests/fuzz/corpus/$$t $$kept \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 $$limit \
	    -artifact_prefix=$(FUZZ_DIR)/artifacts/$$t/ -print_final_stats=1 \
	    || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then \
	  echo "fuzz: findings in$$failed; inputs in $(FUZZ_DIR)/artifacts"; exit 1; \
	fi

# `make clean` removes the fuzz build as well.
clean: clean-fuzz
clean-fuzz:
	rm -rf $(FUZZ_DIR)
