# The two commands: `make run` and `make test` (`make build` only builds).
# Each installs what is missing first, so a fresh Debian 12 machine needs nothing else.
BUILD_DIR ?= build/main
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build deps server client lint clean

run: build
	scripts/run-demo.sh $(BUILD_DIR)

test: build
	scripts/test-all.sh $(BUILD_DIR)

build: deps client server

deps: node_modules/.installed
	@scripts/install-deps.sh

# npm ci only when the lock file changed since the last install.
node_modules/.installed: package-lock.json
	@scripts/install-deps.sh
	npm ci --no-audit --no-fund
	@touch $@

client: deps
	npm run --silent build

server: deps client
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS); fi
	cmake --build $(BUILD_DIR) -j$(JOBS)

lint: build
	scripts/lint.sh $(BUILD_DIR)

clean:
	rm -rf build out
