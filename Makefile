# The two commands a newcomer needs: `make run` and `make test`; `make runcol`
# sets the built cvsu's colours.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup build run runcol test bench clean

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/cvsu ]; then $(BUILD)/cvsu; else echo "cvsu is not built yet"; fi

# The colour configurator works on the cvsu in its current directory.
runcol: build
	@if [ -x $(BUILD)/cvsucol ]; then cd $(BUILD) && ./cvsucol; else echo "cvsucol is not built yet"; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# Installation of the built programs, their manual pages and the README:
# `make && make install` (PREFIX, default /usr/local; DESTDIR for a staging
# root).  The programs are copied byte for byte, so that the installed cvsu
# keeps its colour record where cvsucol looks for it (the tests check this).
# `make uninstall` removes exactly the files install put there.
PREFIX ?= /usr/local
BINDIR = $(DESTDIR)$(PREFIX)/bin
MAN1DIR = $(DESTDIR)$(PREFIX)/share/man/man1
DOCDIR = $(DESTDIR)$(PREFIX)/share/doc/cvsu
SHOTDIR = $(DOCDIR)/docs/screens
SHOTS = $(notdir $(wildcard docs/screens/*.png))
INSTALLED = "$(BINDIR)/cvsu" "$(BINDIR)/cvsucol" "$(MAN1DIR)/cvsu.1" \
            "$(MAN1DIR)/cvsucol.1" "$(DOCDIR)/README.md" $(foreach f,$(SHOTS),"$(SHOTDIR)/$(f)")

.PHONY: install uninstall

install:
	@for p in cvsu cvsucol; do \
	  [ -x "$(BUILD)/$$p" ] || { echo "$(BUILD)/$$p is not built: run make first" >&2; exit 1; }; \
	done
	install -d "$(BINDIR)" "$(MAN1DIR)" "$(DOCDIR)"
	install -m 755 "$(BUILD)/cvsu" "$(BUILD)/cvsucol" "$(BINDIR)/"
	install -m 644 man/cvsu.1 man/cvsucol.1 "$(MAN1DIR)/"
	install -m 644 README.md "$(DOCDIR)/"
	install -d "$(SHOTDIR)"
	install -m 644 $(addprefix docs/screens/,$(SHOTS)) "$(SHOTDIR)/"

uninstall:
	rm -f $(INSTALLED)
	@for d in "$(SHOTDIR)" "$(DOCDIR)/docs" "$(DOCDIR)"; do \
	  if [ -d "$$d" ]; then rmdir --ignore-fail-on-non-empty "$$d"; fi; \
	done

# The README's pictures, rendered from headless runs of the built programs.
.PHONY: screenshots
screenshots: build
	bash scripts/screenshots.sh $(BUILD) docs/screens
