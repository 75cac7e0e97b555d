# Quick start: `make demo` shows the logger against a simulated meter, `make test` runs every test.
BUILD      ?= build
BENCH_DIR  ?= build-bench
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure build test demo run bench asan tsan clean

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

demo: build
	@bash tools/demo.sh $(BUILD)

run: build
	$(BUILD)/templogger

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
