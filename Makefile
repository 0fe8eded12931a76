# make play:  install what is missing, build, start the game in a window.
# make check: build, then the fast loop: the unit and replay tiers of the g++
#             tree (ctest -L), well under a minute on a built tree.
# make test:  the same set-up, then every test (also under ASan/UBSan, the
#             fuzzers (pictures, record, settings) and, where Chromium is there, the browser test),
#             the Debian package and its arm64 cross build under qemu-user.

BUILD      ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD  ?= build-web
DEB_BUILD  ?= build-deb
DEB_ARM64_BUILD ?= build-deb-arm64
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

# What playing needs: the compiler and the libraries of the game, the
# picture maker and the analyzer (the configure step of `make play` leaves
# the tests and the benchmark out, and with them their libraries).
PLAY_DEPS = cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libasound2-dev libpng-dev libcli11-dev \
            nlohmann-json3-dev libgettextpo-dev
# The whole build (`make build`) adds the tests' and the benchmark's.
BUILD_DEPS = $(PLAY_DEPS) libgtest-dev libbenchmark-dev gettext
TEST_DEPS = $(BUILD_DEPS) clang clang-format libclang-rt-14-dev \
            python3-pil imagemagick xvfb xdotool x11-utils $(DEB_DEPS) lintian desktop-file-utils \
            appstream man-db devscripts systemd
DEB_DEPS  = debhelper fakeroot dpkg-dev
# Only for the arm64 cross package (make deb-arm64), not in debian/control's
# Build-Depends: the cross toolchain, the arm64 libraries and qemu-user, which
# runs the build's own tools and the replays.
CROSS_DEPS = crossbuild-essential-arm64 qemu-user-static libsdl2-dev:arm64 libx11-dev:arm64 libasound2-dev:arm64 \
             libpng-dev:arm64 libgettextpo-dev:arm64
WEB_DEPS  = emscripten pngquant chromium

.PHONY: play check test build deps build-deps test-deps web serve-web bench desktop-bench clean goldens deb package-test \
        deb-arm64 test-arm64

# Installs the Debian packages in $(1) that are missing: apt-get, through sudo
# when not root.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if ! command -v apt-get >/dev/null 2>&1; then \
	    echo "Missing packages:$$missing"; \
	    echo "This Makefile installs them with apt-get (Debian or Ubuntu); install them by hand here."; \
	    exit 1; \
	  fi; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  echo "Installing:$$missing"; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PLAY_DEPS))

test-deps:
	$(call install_missing,$(TEST_DEPS))
	@if ! command -v npm >/dev/null 2>&1; then $(MAKE) --no-print-directory npm-dep; fi
	-$(call install_missing,$(WEB_DEPS))

npm-dep:
	$(call install_missing,npm)

# `make play` may have configured $(BUILD) without the tests: every other
# configure turns them on again.
ALL_PARTS = -DREVOVI_TESTS=ON -DREVOVI_BENCH=ON

build-deps:
	$(call install_missing,$(BUILD_DEPS))

build: build-deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(ALL_PARTS)
	cmake --build $(BUILD) -j $(JOBS)

# Only what playing needs: the game and its pictures.
play: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREVOVI_TESTS=OFF -DREVOVI_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target revovi revovi_pictures_data
	$(abspath $(BUILD))/revovi

check: build
	cd $(BUILD) && ctest -L '^(unit|replay)$$' --output-on-failure -j $(JOBS)

test: test-deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(ALL_PARTS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DREVOVI_SANITIZE=ON -DREVOVI_FUZZ=ON -DREVOVI_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	@if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory web && $(MAKE) --no-print-directory web-test; \
	else echo "No emscripten or chromium here: the browser test is skipped."; fi
	$(MAKE) --no-print-directory package-test
	$(MAKE) --no-print-directory test-arm64

# Rewrites the golden pictures and the replays' expected files from this
# build, all with one switch; look at the difference before committing it.
goldens: build
	cd $(BUILD) && REVOVI_UPDATE_GOLDENS=1 ctest -j $(JOBS)

# The desktop window's figures: idle CPU, delays, the clicks' lengths and a
# twenty-second recording through SDL's disk driver (under Xvfb).
desktop-bench: build
	/usr/bin/python3 tools/desktop/measure.py $(BUILD) 5

bench: build
	./$(BUILD)/tools/bench/evaluator_bench
	./$(BUILD)/tools/bench/odds_bench
	./$(BUILD)/tools/bench/coach_bench
	@echo "rtp --bet all --double best on two cores (taskset -c 0,1):"
	@taskset -c 0,1 ./$(BUILD)/revovi-analyze rtp --bet all --double best --threads 2 | tail -1
	@echo "simulate, one machine on one core (taskset -c 0):"
	@taskset -c 0 ./$(BUILD)/revovi-analyze simulate --bet 4 --double best --hands 200000 | tail -1
	@echo "the coach, the record, the review and the strategy cards beside plain runs:"
	@/usr/bin/python3 tools/bench/sessions.py $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(DEB_BUILD) $(DEB_ARM64_BUILD)

# ---- the Debian package -------------------------------------------------------
# make deb:          builds revovi_VERSION_ARCH.deb into $(DEB_BUILD)/ from a
#                    copy of this tree (dpkg-buildpackage writes beside it).
# make package-test: checks the package, the menu entry, the metainfo and the
#                    manual pages; as root also installs it with apt, plays a
#                    replay from /tmp with the installed files and removes it.
deb:
	$(call install_missing,$(PLAY_DEPS) $(DEB_DEPS))
	rm -rf $(DEB_BUILD)
	mkdir -p $(DEB_BUILD)/revovi
	tar -cf - --exclude='./build*' --exclude='./.git' --exclude=node_modules . | tar -C $(DEB_BUILD)/revovi -xf -
	cd $(DEB_BUILD)/revovi && DEB_BUILD_OPTIONS="parallel=$(JOBS)" dpkg-buildpackage -b -us -uc
	@ls $(DEB_BUILD)/*.deb

package-test: deb
	tests/own_folders.sh tests/package/check.sh $(DEB_BUILD) $(BUILD)

# make deb-arm64:  the same package cross-built for arm64 into
#                  $(DEB_ARM64_BUILD)/ with Debian's cross toolchain and the
#                  arm64 libraries (it adds dpkg's arm64 architecture first).
# make test-arm64: lintian on it, and its program plays the golden replays
#                  under qemu-user with the package's own pictures.
deb-arm64:
	@dpkg --print-foreign-architectures | grep -qx arm64 || { \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  echo "Adding dpkg's arm64 architecture"; $$SUDO dpkg --add-architecture arm64 && $$SUDO apt-get update; }
	$(call install_missing,$(PLAY_DEPS) $(DEB_DEPS) $(CROSS_DEPS))
	rm -rf $(DEB_ARM64_BUILD)
	mkdir -p $(DEB_ARM64_BUILD)/revovi
	tar -cf - --exclude='./build*' --exclude='./.git' --exclude=node_modules . | tar -C $(DEB_ARM64_BUILD)/revovi -xf -
	cd $(DEB_ARM64_BUILD)/revovi && DEB_BUILD_OPTIONS="parallel=$(JOBS)" dpkg-buildpackage -a arm64 -b -us -uc
	@ls $(DEB_ARM64_BUILD)/*.deb

test-arm64: deb-arm64
	tests/own_folders.sh tests/package/check_cross.sh $(DEB_ARM64_BUILD) $(BUILD)

# ---- web: the machine in a browser ------------------------------------------
# make web:       the native build (it writes the pictures), then the browser
#                 build into $(WEB_BUILD)/web with the pictures packed in.
# make serve-web: serves it on http://127.0.0.1:$(WEB_PORT)/ for a person.
# make web-test:  plays it in Debian's chromium and compares with the native
#                 headless build: by keys at a desktop's size, by taps on a
#                 phone's, offline, and in English by the page's switch;
#                 axe-core's WCAG 2.2 AA rules, play by keyboard alone and
#                 by the live region alone; the strategy card's sheet on one
#                 printed page.
# make web-bench: the page's weight, its time to the first picture beside a
#                 trivial canvas page's and where it goes, and the coach's
#                 first ranking after its switch (printed, never a pass or a fail).
# make web-shots: the README's pictures of the page, into docs/pictures/.
# The browser build is built for size: its whole first load stays within
# 250 KB gzipped.
WEB_PORT   ?= 8000
WEB_DATA   ?= $(BUILD)/data
# Debian's emscripten optimizer needs acorn from the system's node modules.
WEB_ENV    = NODE_PATH=/usr/share/nodejs
WEB_TEST_ENV = REVOVI_WEB_DIR=$(abspath $(WEB_BUILD))/web REVOVI_NATIVE=$(abspath $(BUILD))/revovi \
  REVOVI_DATA=$(abspath $(WEB_DATA))

.PHONY: web-test web-bench web-shots

web: build
	$(call install_missing,emscripten pngquant)
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	   -DREVOVI_DESKTOP=OFF \
	  -DREVOVI_WEB_DATA=$(abspath $(WEB_DATA))
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target revovi revovi-coach revovi_web_sw

serve-web: web
	@echo "Open http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server --bind 127.0.0.1 $(WEB_PORT) --directory $(WEB_BUILD)/web

web-test:
	$(call install_missing,chromium)
	@command -v npm >/dev/null 2>&1 || $(MAKE) --no-print-directory npm-dep
	@test -f web/node_modules/playwright-core/package.json -a -f web/node_modules/axe-core/package.json || \
	  (cd web && npm ci)
	export $(WEB_TEST_ENV); \
	  own=tests/own_folders.sh; \
	  $$own node web/test/browser_test.mjs; keys=$$?; $$own node web/test/touch_test.mjs; touch=$$?; \
	  $$own node web/test/coach_test.mjs; coach=$$?; $$own node web/test/lesson_test.mjs; lesson=$$?; \
	  $$own node web/test/drill_test.mjs; drill=$$?; \
	  $$own node web/test/review_test.mjs; review=$$?; \
	  $$own node web/test/stats_test.mjs; stats=$$?; $$own node web/test/language_test.mjs; language=$$?; \
	  $$own node web/test/access_test.mjs; access=$$?; $$own node web/test/card_test.mjs; card=$$?; \
	  test $$keys -eq 0 && test $$touch -eq 0 && test $$coach -eq 0 && test $$lesson -eq 0 && test $$drill -eq 0 && \
	  test $$review -eq 0 && test $$stats -eq 0 && \
	  test $$language -eq 0 && test $$access -eq 0 && test $$card -eq 0

web-bench: web
	@test -f web/node_modules/playwright-core/package.json || (cd web && npm ci)
	$(WEB_TEST_ENV) node web/test/measure.mjs

web-shots: web
	@test -f web/node_modules/playwright-core/package.json || (cd web && npm ci)
	$(WEB_TEST_ENV) REVOVI_PAGE_SHOTS=$(abspath docs/pictures) node web/test/touch_test.mjs
	$(WEB_TEST_ENV) REVOVI_DRILL_SHOTS=$(abspath docs/pictures) tests/own_folders.sh node web/test/drill_test.mjs
