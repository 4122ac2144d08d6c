# A thin front for CMake: every target installs what is missing first.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all play test test-asan clean deps build install package fuzz bench bench-build bench-quick

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

# From the build tree, where the font and the levels folder sit beside it.
play: build
	cd $(BUILD_DIR) && ./quandrel

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The same suite with AddressSanitizer and UndefinedBehaviorSanitizer; the
# first report fails the test that made it.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUANDREL_SANITIZE=ON
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && \
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --output-on-failure -j $(JOBS)

# The programs, levels, desktop files and manual pages, under PREFIX
# (/usr/local by default) within DESTDIR when it is set.
PREFIX ?= /usr/local
install: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR)

# A Debian package: the programs in /usr/games, the data in /usr/share/games.
PACKAGE_DIR ?= build-package
package: deps
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DQUANDREL_BUILD_TESTS=OFF \
		-DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack
	@ls $(PACKAGE_DIR)/*.deb

# Each fuzz target runs for FUZZ_SECONDS, from its seed corpus; any finding
# fails. New inputs it finds go to a scratch folder, not to the corpus.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_level_reader fuzz_progress_reader fuzz_polygon_cut
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUANDREL_FUZZ=ON \
		-DQUANDREL_BUILD_TESTS=OFF
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	@for target in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_BUILD_DIR)/found/$$target || exit 1; \
		echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
		$(FUZZ_BUILD_DIR)/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD_DIR)/found/$$target- \
			$(FUZZ_BUILD_DIR)/found/$$target fuzz/corpus/$$target || exit 1; \
	done

# The benchmarks, built with optimisation; bench-quick runs each briefly,
# so that they keep building and running.
BENCH_BUILD_DIR ?= build-bench
bench-build: deps
	cmake -S . -B $(BENCH_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DQUANDREL_BENCH=ON -DQUANDREL_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)

bench: bench-build
	cd $(BENCH_BUILD_DIR) && ctest -L bench --output-on-failure

bench-quick: bench-build
	cd $(BENCH_BUILD_DIR) && QUANDREL_BENCH_QUICK=1 ctest -L bench --output-on-failure

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(PACKAGE_DIR) $(FUZZ_BUILD_DIR) $(BENCH_BUILD_DIR)
