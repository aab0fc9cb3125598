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

# The README's pictures, rendered from headless runs of the built programs.
.PHONY: screenshots
screenshots: build
	bash scripts/screenshots.sh $(BUILD) docs/screens
