# The two commands a newcomer needs: `make run` and `make test`; `make runcol`
# sets the built cvsu's colours.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup build programs run runcol test bench clean fuzz test-asan

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The two programs alone (and what they are made from), not the tests,
# benchmarks and fuzz targets.
programs: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target cvsu cvsucol -j $(JOBS)

run: programs
	@if [ -x $(BUILD)/cvsu ]; then $(BUILD)/cvsu; else echo "cvsu is not built yet"; fi

# The colour configurator works on the cvsu in its current directory.
runcol: programs
	@if [ -x $(BUILD)/cvsucol ]; then cd $(BUILD) && ./cvsucol; else echo "cvsucol is not built yet"; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# Each libFuzzer target for FUZZ_SECONDS of new inputs, growing its corpus
# in $(BUILD)/fuzz-work (the tests only replay the checked-in corpora).  The
# targets are built with clang, instrumented, in a build directory of their
# own.
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= $(BUILD)/fuzz-build
CLANG ?= clang
CLANGXX ?= clang++
$(FUZZ_BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=$(CLANG) \
	  -DCMAKE_CXX_COMPILER=$(CLANGXX) -DCVSU_FUZZ_BUILD=ON -DCVSU_TESTS=OFF -DCVSU_BENCH=OFF \
	  $(CCACHE)
fuzz: setup $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)
	@bash fuzz/run.sh $(FUZZ_SECONDS) $(BUILD)/fuzz-work $(FUZZ_BUILD)/fuzz_*

# The whole test suite, the fuzz corpora's replay included, once more under
# the address and undefined-behaviour sanitizers, in a build directory of
# its own.  gcc's uninitialised-use
# warning misfires inside std::regex and std::function under the
# sanitizers, so that one warning is not an error there.
ASAN_BUILD ?= build-asan
# The tests send SIGSEGV, SIGBUS and SIGABRT to a program to see it give the
# terminal back; the sanitizer must leave those signals to the program.
ASAN_OPTIONS = handle_segv=0:handle_sigbus=0:handle_abort=0:detect_leaks=1
SANITIZE = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
  -D_GLIBCXX_ASSERTIONS
ASAN_CXXFLAGS = $(SANITIZE) -Wno-error=maybe-uninitialized
CCACHE = $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCVSU_BENCH=OFF \
	  -DCVSU_FUZZ_TESTS=ON $(CCACHE) -DCMAKE_CXX_FLAGS="$(ASAN_CXXFLAGS)" \
	  -DCMAKE_C_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=$(ASAN_OPTIONS) \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# Installation of the built programs, their manual pages and the README:
# `make && make install` (PREFIX, default /usr/local; DESTDIR for a staging
# root), through the build's CMake install rules.  The programs are copied
# byte for byte, so that the installed cvsu keeps its colour record where
# cvsucol looks for it (the tests check this).  `make uninstall` (with the
# same PREFIX and DESTDIR) removes exactly the files the last install put
# there, as CMake listed them in $(BUILD)/install_manifest.txt (whose last
# line has no newline), then the directories of ours they leave empty
# (those named cvsu, such as the documentation's).
PREFIX ?= /usr/local
MANIFEST = $(BUILD)/install_manifest.txt

.PHONY: install uninstall

install:
	@for p in cvsu cvsucol; do \
	  [ -x "$(BUILD)/$$p" ] || { echo "$(BUILD)/$$p is not built: run make first" >&2; exit 1; }; \
	done
	DESTDIR="$(DESTDIR)" cmake --install "$(BUILD)" --prefix "$(PREFIX)"

uninstall:
	@[ -f "$(MANIFEST)" ] || { echo "$(MANIFEST) not found: nothing was installed from $(BUILD)" >&2; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do \
	  case "$$f" in "$(PREFIX)"/*) ;; *) echo "$(MANIFEST) lists $$f, outside $(PREFIX):" \
	    "install and uninstall need the same PREFIX" >&2; exit 1;; esac; \
	done <"$(MANIFEST)"
	@while IFS= read -r f || [ -n "$$f" ]; do rm -f "$(DESTDIR)$$f"; done <"$(MANIFEST)"
	@while IFS= read -r f || [ -n "$$f" ]; do dirname "$(DESTDIR)$$f"; done <"$(MANIFEST)" | sort -ru | \
	while IFS= read -r d; do \
	  while case "$$d" in */cvsu|*/cvsu/*) true;; *) false;; esac; do \
	    if [ -d "$$d" ]; then rmdir --ignore-fail-on-non-empty "$$d"; fi; d=$$(dirname "$$d"); \
	  done; \
	done

# The Debian package: build/deb/cvsu_VERSION_ARCH.deb, made by
# dpkg-buildpackage, linted and tried out by scripts/deb.sh, which leaves the
# source tree as it found it.  The package is built in debian/build, never
# in $(BUILD).
.PHONY: deb
deb:
	@bash scripts/setup.sh deb
	bash scripts/deb.sh $(BUILD)/deb $(JOBS)

# The README's pictures, rendered from headless runs of the built programs.
.PHONY: screenshots
screenshots: build
	bash scripts/screenshots.sh $(BUILD) docs/screens
