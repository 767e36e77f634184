# The two everyday commands: `make run` and `make test` (`make check`: the same without the
# e2e tests, which drive the real program on virtual displays).
# All install missing Debian packages first, then configure and build.
BUILD_DIR ?= out
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps configure build run test check test-sanitize test-tsan fuzz fuzz-run install package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/app/gravity

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

check: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE e2e

# Everything built with AddressSanitizer and UndefinedBehaviorSanitizer (with
# LeakSanitizer) in its own tree, and the whole suite run offscreen, with the real
# program quit once under Xvfb (tests/lsan.supp names the system libraries' leaks).
SAN_DIR ?= out-sanitize
test-sanitize: deps
	@cmake -S . -B $(SAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRAVITY_SANITIZE=ON >/dev/null
	@cmake --build $(SAN_DIR) -j $(JOBS)
	@cd $(SAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE e2e

# The tests of the thread pool and of the fast pass, which spreads over it, built
# with ThreadSanitizer in their own tree.
TSAN_DIR ?= out-tsan
test-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRAVITY_TSAN=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target gravity_core_tests gravity_soak_tests
	@cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS) -R 'ThreadPool|FastPass'

# libFuzzer targets (clang), built in their own tree; each runs SECONDS seconds.
FUZZ_DIR ?= out-fuzz
SECONDS ?= 60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRAVITY_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz-run: fuzz
	@fuzz/run-all $(FUZZ_DIR) $(SECONDS)

install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package $(BUILD_DIR)/gravity_<version>_<arch>.deb, from the same install rules;
# install it with: apt-get install ./$(BUILD_DIR)/gravity_*.deb
package: build
	@cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR) $(SAN_DIR) $(TSAN_DIR) $(FUZZ_DIR)
