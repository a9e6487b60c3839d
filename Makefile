# The two commands of the README: `make run` and `make test`. Both install what is missing first.
# `make test-asan` runs the tests again under the address and undefined-behaviour sanitizers.
BUILD   ?= build
ASAN_BUILD ?= build-asan
JOBS    ?= $(shell nproc)
# Warnings fail the build here, so that none reaches the main branch.
CONFIG   = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRAKON_WERROR=ON
ASAN_CONFIG = cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELDRAKON_SANITIZE=ON \
    -DVELDRAKON_BENCHMARKS=OFF
# A fault stops the test at once and shows where it came from.
SANITIZER_ENV = UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
    LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0
# Tests whose process the leak checker itself crashes in at exit ("Tracer caught signal 11" while it scans a
# loaded module's thread-local blocks): they run with every other check but the leak check.
ASAN_NO_LEAK_CHECK = ^(HTMLoutputPictureTest\.ANameOutsideTheFolderOrWithoutAFieldWritesNoFile|NoteWindowsTest\.PasteSpecialOffersTheClipboardsFormsAndPastesTheOneChosen)$$

.PHONY: deps configure build run test test-asan bench bench-smoke clean

deps:
	bash tools/install-deps.sh

configure: deps
	$(CONFIG)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and its folder; the tests and benchmarks are left for `make test` and `make bench`.
run: configure
	cmake --build $(BUILD) --target qordesk qoronline qornetworkclient -j $(JOBS)
	cd $(BUILD)/bin && ./qordesk

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	$(ASAN_CONFIG)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) \
	    -E '$(ASAN_NO_LEAK_CHECK)'
	$(SANITIZER_ENV) ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1 QT_QPA_PLATFORM=offscreen \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure -R '$(ASAN_NO_LEAK_CHECK)' --no-tests=error

# Every benchmark program in turn, from the program's folder; the build's own folders beside them
# (automoc's) are not programs.
RUN_BENCHMARKS = cd $(BUILD)/bin && for b in ../bench/bench_*; do \
    [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; \
    QT_QPA_PLATFORM=offscreen "$$b" $(BENCH_ARGS) || { echo "$$b failed" >&2; exit 1; }; done

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@$(RUN_BENCHMARKS)

# CI: every benchmark built and run once briefly, so one that no longer builds or crashes stops the change.
# The figures of so short a run mean nothing.
bench-smoke: BENCH_ARGS = --benchmark_min_time=0.001
bench-smoke: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@$(RUN_BENCHMARKS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# Fuzzing (tests/fuzz/README.md): a clang build of the fuzz targets under the sanitizers, in its own folder.
# `make fuzz` runs each target for FUZZ_SECONDS; `make fuzz-smoke` (CI) replays the seed corpora plus a few
# seconds of fuzzing.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 3
FUZZ_FLAGS    = -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer
FUZZ_LINK     = -fsanitize=address,undefined

.PHONY: fuzz-build fuzz fuzz-smoke

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DVELDRAKON_FUZZ=ON -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(FUZZ_LINK)" \
	    -DCMAKE_SHARED_LINKER_FLAGS="$(FUZZ_LINK)"
	cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)

fuzz: fuzz-build
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)
