# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# What the build holds besides the program: the tests (on for `build` and `test`) and the
# benchmarks (on for `bench`; CI builds them too).
TESTS ?= ON
BENCH ?= OFF
# ON builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (CI does so in a second
# build folder).
SANITIZE ?= OFF

ifeq ($(CI),true)
override CMAKE_FLAGS += -DBW_WERROR=ON
endif

.PHONY: deps configure build run test bench clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=$(TESTS) \
		-DBW_BENCH=$(BENCH) -DBW_SANITIZE=$(SANITIZE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Without a session bus (no desktop session) the program runs on a bus of its own, which ends with
# it together with the keyring daemon it starts; D-Bus's own fallback would start a bus for the X
# display that outlives the program.
SESSION_BUS := $(if $(or $(DBUS_SESSION_BUS_ADDRESS),$(wildcard $(XDG_RUNTIME_DIR)/bus)),,dbus-run-session --)

# The program alone: no test or benchmark is configured or compiled.
run: TESTS = OFF
run: BENCH = OFF
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target brindlewick
	$(SESSION_BUS) ./$(BUILD_DIR)/brindlewick

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every benchmark runs; the run fails at the end when any of them missed its goal.
bench: BENCH = ON
bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@missed=""; for b in $(BUILD_DIR)/bench/*_bench; do $$b || missed="$$missed $$(basename $$b)"; done; \
	if [ -n "$$missed" ]; then echo "goals missed in:$$missed"; exit 1; fi

clean:
	rm -rf $(BUILD_DIR)
