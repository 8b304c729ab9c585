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

# The Debian package in $(BUILD_DIR), then its file list, its control fields and lintian's verdict.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB
	@scripts/check-package "$$(ls -t $(BUILD_DIR)/tonegen_*.deb | head -n 1)"
