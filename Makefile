# A thin front for CMake: every target installs what it is missing first,
# then configures its tree with one of the presets in CMakePresets.json.
# Each tree's folder may be moved (make package PACKAGE_DIR=/tmp/p): -B
# takes the place of the preset's folder.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
PACKAGE_DIR ?= build-package
FUZZ_BUILD_DIR ?= build-fuzz
BENCH_BUILD_DIR ?= build-bench
WEB_BUILD_DIR ?= build-web
WEB_PORT ?= 8000
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEPS = scripts/install-deps

.PHONY: all play test test-compat test-asan tidy clean deps build install package fuzz bench bench-build bench-quick \
	web web-readme serve-web test-web

all: build

deps:
	@$(DEPS) all

# The game with its test suite.
build:
	@$(DEPS) test
	cmake --preset default -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The game alone, run from the build tree, where the font and the levels
# folder sit beside it.
play:
	@$(DEPS) game
	cmake --preset game -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ./quandrel

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The screen tests and the end-to-end test again, on sdl12-compat (the SDL
# 1.2 of newer releases, over SDL 2), downloaded into the build tree.
test-compat: build
	@$(DEPS) compat
	tests/compat/with_sdl12_compat.sh $(BUILD_DIR)

# The same suite with AddressSanitizer and UndefinedBehaviorSanitizer; the
# first report fails the test that made it. (The asan test preset sets the
# same options.)
test-asan:
	@$(DEPS) asan
	cmake --preset asan -B $(ASAN_BUILD_DIR)
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -j $(JOBS)

# The sources checked: clang-tidy's checks of .clang-tidy over the game's
# and the tool's sources, with the build tree's compile commands, and every
# C++ file laid out as .clang-format says. Any finding fails.
TIDY_SOURCES = $(shell git ls-files 'src/*.cpp' 'tools/*.cpp' 2>/dev/null)
FORMAT_SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)
tidy: build
	@$(DEPS) tidy
	@echo "clang-tidy: the game's and the tool's sources"
	@printf '%s\n' $(TIDY_SOURCES) | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD_DIR) --quiet 2>/dev/null
	@echo "clang-format: every C++ file"
	@clang-format --dry-run -Werror $(FORMAT_SOURCES)

# The programs, levels, desktop files and manual pages, under PREFIX
# (/usr/local by default) within DESTDIR when it is set.
PREFIX ?= /usr/local
install:
	@$(DEPS) game
	cmake --preset game -B $(BUILD_DIR) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR)

# A Debian package: the programs in /usr/games, the data in /usr/share/games,
# built with Debian's flags and stripped.
package:
	@$(DEPS) package
	cmake --preset package -B $(PACKAGE_DIR)
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack
	@ls $(PACKAGE_DIR)/*.deb

# Each fuzz target for FUZZ_SECONDS, from its seed corpus, as the CTest tests
# labelled fuzz; any finding fails. New inputs go to a scratch folder in the
# tree (fuzz/found/), not to the corpus. Each target fuzzes in FUZZ_WORKERS
# processes at once, one for each core by default, and the targets take
# their turns.
FUZZ_SECONDS ?= 60
FUZZ_WORKERS ?= $(JOBS)
fuzz:
	@$(DEPS) fuzz
	cmake --preset fuzz -B $(FUZZ_BUILD_DIR) -DQUANDREL_FUZZ_SECONDS=$(FUZZ_SECONDS) \
		-DQUANDREL_FUZZ_WORKERS=$(FUZZ_WORKERS)
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(FUZZ_BUILD_DIR) -L fuzz --output-on-failure -j $(JOBS)

# The benchmarks, built with optimisation; bench-quick runs each briefly,
# so that they keep building and running.
bench-build:
	@$(DEPS) bench
	cmake --preset bench -B $(BENCH_BUILD_DIR)
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)

bench: bench-build
	ctest --test-dir $(BENCH_BUILD_DIR) -L bench --output-on-failure

bench-quick: bench-build
	QUANDREL_BENCH_QUICK=1 ctest --test-dir $(BENCH_BUILD_DIR) -L bench --output-on-failure

# The game as a web page, built with Debian's emscripten from the same
# sources: the folder to publish is $(WEB_BUILD_DIR)/site.
web:
	@$(DEPS) web
	cmake --preset web -B $(WEB_BUILD_DIR)
	cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

# The README's table of a first visit rewritten from the build's report
# (the test readme_first_visit fails while they differ).
web-readme: web
	cmake --build $(WEB_BUILD_DIR) --target quandrel_readme_table

# The page served on 127.0.0.1:$(WEB_PORT), for playing it locally.
serve-web: web
	python3 web/serve.py $(WEB_BUILD_DIR)/site --port $(WEB_PORT)

# The page played in headless Chromium, served from 127.0.0.1.
test-web: web
	ctest --test-dir $(WEB_BUILD_DIR) --output-on-failure --no-tests=error

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(PACKAGE_DIR) $(FUZZ_BUILD_DIR) $(BENCH_BUILD_DIR) $(WEB_BUILD_DIR)

# The catalogues' template, po/quandrel.pot, made again from the sources
# after their texts change; each language's .po then gets the new texts
# (the suite's check names what is missing).
CATALOGUE_SOURCES = $(shell find src -name '*.cpp' -o -name '*.h' | sort)
.PHONY: pot
pot: build
	$(BUILD_DIR)/tools/quandrel-catalogues extract po/quandrel.pot $(CATALOGUE_SOURCES)
