# SPDX-License-Identifier: GPL-3.0-or-later
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
QM_WERROR ?= OFF
JOBS ?= $(shell nproc)
PREFIX ?= $(HOME)/.local

# Worktrees and clones at other paths share the compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

CMAKE_ARGS = -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQM_WERROR=$(QM_WERROR)

# Fuzzing: every target of tests/fuzz runs FUZZ_SECONDS, FUZZ_JOBS at a time.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 3

.PHONY: all bootstrap configure build program run test bench fuzz clean install uninstall

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake $(CMAKE_ARGS) -DQM_BUILD_TESTS=ON -DQM_TEST_SIGNING_KEY=ON >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The program alone: the test programs are left to `make test`, which reuses
# the same build folder.
program: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quillmarsh

run: program
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD_DIR)/src/app/quillmarsh; \
	 else xvfb-run -a $(BUILD_DIR)/src/app/quillmarsh; fi

test: build
	@QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: bootstrap
	@scripts/bootstrap --bench
	@cmake $(CMAKE_ARGS) -DQM_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# DESTDIR stages the files for a package; the desktop's caches are then
# left to that package.
install: program
	@cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

uninstall:
	@if [ -f $(BUILD_DIR)/install_manifest.txt ]; then \
	  xargs -d '\n' rm -f -- < $(BUILD_DIR)/install_manifest.txt; \
	  rmdir --ignore-fail-on-non-empty "$(DESTDIR)$(PREFIX)/share/quillmarsh" 2>/dev/null || true; \
	  if [ -z "$(DESTDIR)" ]; then \
	    ! command -v update-mime-database >/dev/null || update-mime-database "$(PREFIX)/share/mime" >/dev/null 2>&1; \
	    ! command -v update-desktop-database >/dev/null || update-desktop-database "$(PREFIX)/share/applications"; \
	  fi; \
	  rm -f $(BUILD_DIR)/install_manifest.txt; \
	fi

fuzz:
	@scripts/bootstrap --fuzz
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DQM_BUILD_TESTS=OFF -DQM_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	@scripts/fuzz $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR)
