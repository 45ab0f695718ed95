# make run  — installs what is missing, builds and starts Tandor on the development store.
# make test — installs what is missing, builds and runs every test.
JOBS ?= $(shell nproc)

.PHONY: run test deps build-release build-debug bench clean

deps:
	./scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

run: build-release
	@if [ -n "$${SUDO_USER:-}" ]; then \
	  echo "Bitte ohne sudo starten (make run): Tandor legt seine Daten im eigenen Benutzerordner an." >&2; exit 1; fi
	./build/release/src/tandor

test: build-debug
	ctest --preset debug -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)

clean:
	rm -rf build
