# SPDX-License-Identifier: GPL-3.0-or-later
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
QM_WERROR ?= OFF
JOBS ?= $(shell nproc)

# Worktrees and clones at other paths share the compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

CMAKE_ARGS = -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQM_WERROR=$(QM_WERROR)

# Fuzzing: every target of tests/fuzz runs FUZZ_SECONDS, FUZZ_JOBS at a time.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 3

.PHONY: all bootstrap configure build run test bench fuzz clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake $(CMAKE_ARGS) -DQM_BUILD_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD_DIR)/src/app/quillmarsh; \
	 else xvfb-run -a $(BUILD_DIR)/src/app/quillmarsh; fi

test: build
	@QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: bootstrap
	@cmake $(CMAKE_ARGS) -DQM_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

fuzz:
	@scripts/bootstrap --fuzz
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DQM_BUILD_TESTS=OFF -DQM_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	@scripts/fuzz $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR)
