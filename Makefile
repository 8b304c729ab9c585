BUILD_DIR := build
JOBS := $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: deps build run test bench soak clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-program

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	@scripts/bench $(BUILD_DIR)

# Not part of the tests: a minute of sound beside a heavy load, then the figures at rest.
soak: build
	@scripts/soak $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)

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
	@scripts/install-deps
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
