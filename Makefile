# Two commands do everything on a fresh machine: `make play` and `make test`. `make play`
# builds the game and its content alone, so the first window opens before the tests, the
# fuzzers, the sanitized tree and the web page are built; `make test` builds the rest.
PRESET ?= $(if $(CI),ci,dev)
BUILD := build/$(PRESET)
GAME := $(BUILD)/src/app/tinybakery
PREFIX ?= /usr/local

.PHONY: all deps configure build game play demo test soak fuzz mutations bench lint format clean install package web serve-web

all: build

deps:
	@scripts/setup-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

# The game and the content it reads, nothing else.
game:
	@scripts/setup-deps play
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --target tinybakery

play: game
	$(GAME) $(ARGS)

# The guide plays by itself in the window (a cake, then a donut, ... by seed).
demo: game
	$(GAME) --autoplay --seed $${SEED:-1} $(ARGS)

# The game as a web page in build/web/page, one static folder (docs/web.md).
web: configure
	@cmake --build --preset $(PRESET) --target cook_assets
	@scripts/build-web build/web $(CURDIR)/$(BUILD)/assets

# The page on http://127.0.0.1:8016/ (PORT=... for another).
serve-web: web
	node tests/web/serve.mjs build/web/page $${PORT:-8016}

test: build
	ctest --preset $(PRESET)

# The game, its content, desktop entry, icons and metadata under PREFIX (bin/, share/).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# A .deb and a .tar.gz of the same layout, in $(BUILD).
package: build
	cd $(BUILD) && cpack

# The long robustness run: the child monkey across scene changes, RUNS seeds of each row
# of its table that goes through two scenes and LOOP_RUNS of each row of whole loops, no seed
# twice, at five window shapes by turns, JOBS runs at a time (figures in docs/reliability.md).
soak: build
	python3 tests/monkey/run_monkey.py $(GAME) tests/monkey/scenes.txt $(BUILD)/soak \
		--runs $${RUNS:-1000} --loop-runs $${LOOP_RUNS:-4000} --distinct-seeds \
		--jobs $${JOBS:-$$(nproc)}

# The long fuzzing run: libFuzzer for FUZZ_SECONDS on each kind of file, four at a time, under
# ASan and UBSan (figures in docs/reliability.md). Needs clang; skipped without it.
FUZZ_SECONDS ?= 300
fuzz: build
	TB_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --preset $(PRESET) -L fuzz -j4 --timeout $$(( $(FUZZ_SECONDS) * 2 + 300 ))

# Every single mutation of every scene and prefab through scene_lint and, where it passes,
# the guide (figures in docs/reliability.md).
mutations: build
	python3 tests/mutations/mutate_scenes.py $(GAME) $(BUILD)/tools/scene_lint/scene_lint assets \
		tests/monkey/scenes.txt --jobs $${JOBS:-4}

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.2; done

lint: build
	$(BUILD)/tools/scene_lint/scene_lint assets

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
