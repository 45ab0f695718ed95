# make run  — installs what is missing, builds and starts Tandor on the development store.
# make test — installs what is missing, builds and runs every test; where clang is installed,
#             also builds the fuzz targets and runs each briefly over its seeds (make fuzz).
# make install — builds Tandor and installs it with its menu entry, to ~/.local (as root to
#                /usr/local); make uninstall removes what it installed.
JOBS ?= $(shell nproc)
# A developer's build compiles file by file through ccache and a precompiled header per target,
# so that an edit costs its own file. CI (CI set, as .ci/run does) builds once on a fresh clone,
# where unity batches cost less processor time and ccache has nothing to give back; a batch reads
# its headers once anyway, so it goes without the precompiled header. Without debug information
# the batches cost about a tenth less; a sanitizer's report still names the functions. It links
# the layers statically, as the release does; a developer's debug build links them shared.
BUILD_MODE := $(if $(CI),-DTANDOR_UNITY_BUILD=ON -DTANDOR_CCACHE=OFF -DTANDOR_PCH=OFF -DTANDOR_SHARED_LAYERS=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DCMAKE_C_FLAGS_DEBUG=-g0)
PREFIX ?= $(if $(filter 0,$(shell id -u)),/usr/local,$(HOME)/.local)

.PHONY: run test fuzz deps build-release build-debug build-fuzz bench clean install uninstall

deps:
	./scripts/install-deps.sh

build-release: deps
	cmake --preset release $(BUILD_MODE)
	cmake --build --preset release -j $(JOBS)

build-debug: deps
	cmake --preset debug $(BUILD_MODE)
	cmake --build --preset debug -j $(JOBS)

run: build-release
	@if [ -n "$${SUDO_USER:-}" ]; then \
	  echo "Bitte ohne sudo starten (make run): Tandor legt seine Daten im eigenen Benutzerordner an." >&2; exit 1; fi
	./build/release/src/tandor

# The fuzz run comes first, so that the tests' summary closes the output.
test: build-debug
	@if command -v clang++ >/dev/null 2>&1; then $(MAKE) --no-print-directory fuzz; \
	  else echo "clang++ fehlt: die Fuzz-Ziele werden nicht gebaut." >&2; fi
	ctest --preset debug -j $(JOBS)

build-fuzz: deps
	cmake --preset fuzz $(BUILD_MODE)
	cmake --build --preset fuzz -j $(JOBS)

fuzz: build-fuzz
	./fuzz/smoke.sh build/fuzz

# Under sudo the build stays its owner's, so that make run still writes into it afterwards.
install:
	@if [ -n "$${SUDO_USER:-}" ]; then sudo -u "$$SUDO_USER" $(MAKE) build-release; else $(MAKE) build-release; fi
	cmake --install build/release --prefix "$(PREFIX)"

uninstall:
	@if [ ! -f build/release/install_manifest.txt ]; then \
	  echo "Keine Installation gefunden (build/release/install_manifest.txt fehlt)." >&2; exit 1; fi
	xargs -d '\n' rm -fv < build/release/install_manifest.txt
	rm -f build/release/install_manifest.txt

bench: deps
	cmake --preset bench $(BUILD_MODE)
	cmake --build --preset bench -j $(JOBS)

clean:
	rm -rf build
