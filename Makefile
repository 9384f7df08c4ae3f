# Shorthands for the scripts the README names, and two more for developers.
.PHONY: run test bench format

run:
	./scripts/run.sh

test:
	./scripts/test.sh

bench:
	./scripts/bench.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
