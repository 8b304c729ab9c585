BUILD_DIR := build
JOBS := $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: deps test-deps build build-all run test bench soak clean sanitize sanitize-thread

# What building and running the program need; the tests need more (scripts/install-deps).
deps:
	@scripts/install-deps run

test-deps:
	@scripts/install-deps test

# The program and what installing it adds. A build folder first made here leaves out the tests,
# whose packages running does not need; `make test` adds them to it.
build: deps
	@test -f $(BUILD_DIR)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tonegen desktop_files

# Everything: the program, the tests, the benchmarks and the soak run.
build-all: test-deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-program

test: build-all
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build-all
	@scripts/bench $(BUILD_DIR)

# Not part of the tests: a minute of sound beside a heavy load, then the figures at rest.
soak: build-all
	@scripts/soak $(BUILD_DIR)

# Every test on a build with AddressSanitizer and UndefinedBehaviorSanitizer; a report fails it.
# The options reach the tests and the test listing that runs each test program while it is built.
# Leak stacks are unwound slowly but whole, through libraries built without frame pointers, so
# that a suppression can name the library's frame.
SANITIZE_DIR := build-sanitize
# No session bus, and one that refuses at once: with none named, libdbus forks dbus-launch to find
# one, from Qt's threads, and a sanitized child forked from threads can hang in the
# sanitizer's allocator before its exec, left spinning after the test.
NO_SESSION_BUS := DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-session-bus
SANITIZE_ENV := $(NO_SESSION_BUS) \
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0

sanitize: test-deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONEGEN_SANITIZE=address >/dev/null
	@env $(SANITIZE_ENV) cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@env $(SANITIZE_ENV) ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# Every test on a build with ThreadSanitizer, all but the engine (see engine/CMakeLists.txt).
TSAN_DIR := build-tsan
# Qt's own event dispatcher rather than GLib's, whose wake-ups between Qt's threads go through
# an eventfd that ThreadSanitizer takes for a race.
TSAN_ENV := $(NO_SESSION_BUS) TSAN_OPTIONS=second_deadlock_stack=1:suppressions=$(CURDIR)/tests/support/tsan.supp QT_NO_GLIB=1

sanitize-thread: test-deps
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONEGEN_SANITIZE=thread >/dev/null
	@env $(TSAN_ENV) cmake --build $(TSAN_DIR) -j $(JOBS)
	@env $(TSAN_ENV) ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS)

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR)

# Installing: `make install` (PREFIX=/usr/local, DESTDIR honoured); `make uninstall` removes what it wrote.
# Its own list of the files, since every install from the build folder (tests, packaging) rewrites CMake's.
PREFIX ?= /usr/local
INSTALLED_LIST := $(BUILD_DIR)/installed-files.txt
.PHONY: install uninstall package

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"
	@sed 's|^|$(DESTDIR)|' $(BUILD_DIR)/install_manifest.txt > $(INSTALLED_LIST)

uninstall:
	@test -f $(INSTALLED_LIST) || { echo "Nothing installed from $(BUILD_DIR)" >&2; exit 1; }
	@xargs -d '\n' rm -f < $(INSTALLED_LIST)
	@sed -n 's|/[^/]*$$||p' $(INSTALLED_LIST) | sort -u | grep '/tonegen$$' | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty
	@rm $(INSTALLED_LIST)

# The Debian package, built by dpkg-buildpackage from a copy of the source in $(BUILD_DIR)/deb-$(ARCH)
# and put in $(BUILD_DIR); then its control fields, files, hardening and lintian's verdict.
# ARCH=arm64 cross-builds it, without running its tests; `make test-arm64` runs them under qemu.
ARCH ?= $(shell dpkg --print-architecture)
NATIVE_ARCH := $(shell dpkg --print-architecture)
PACKAGE_DIR := $(BUILD_DIR)/deb-$(ARCH)
.PHONY: package-deps test-arm64

package-deps:
ifeq ($(ARCH),$(NATIVE_ARCH))
	@scripts/install-deps test
else
	@scripts/install-cross-deps $(ARCH)
endif

package: package-deps
	@$(if $(filter-out $(NATIVE_ARCH),$(ARCH)),DEB_BUILD_OPTIONS="nocheck $$DEB_BUILD_OPTIONS") \
	  scripts/build-package $(ARCH) $(PACKAGE_DIR)
	@deb=tonegen_$$(dpkg-parsechangelog -S Version)_$(ARCH).deb && cp $(PACKAGE_DIR)/$$deb $(BUILD_DIR)/ && \
	  scripts/check-package $(BUILD_DIR)/$$deb

# Not part of the tests, being slow: the arm64 cross build, with its engine, output and scope
# tests run under qemu-aarch64 while it is built (the long engine sweeps left out).
test-arm64:
	@scripts/install-cross-deps arm64
	@DEB_BUILD_OPTIONS="crossbuildcanrunhostbinaries $$DEB_BUILD_OPTIONS" \
	  scripts/build-package arm64 $(BUILD_DIR)/deb-arm64-tested
