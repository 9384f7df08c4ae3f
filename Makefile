# The two commands of the README: `make run` and `make test`.
BUILD ?= build
SAMPLES ?= $(CURDIR)/samples
JOBS ?= $(shell nproc)

.PHONY: run test build deps samples bench format clean

run: build samples
	cd "$(SAMPLES)" && "$(CURDIR)/$(BUILD)/app/cartolux"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

deps:
	./scripts/install-deps.sh

samples: build
	"$(BUILD)/tools/cartolux-make-samples" "$(SAMPLES)"

bench: build
	"$(BUILD)/bench/cartolux-bench-load"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
