// crowd_headless: the game without a window, for tests, tools and benchmarks.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "apps/headless/HeadlessRunner.h"

#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace {

// --wasm: the same run in the web build, under Node, with the same options.
int RunInNode(const std::vector<std::string>& args) {
#ifdef __EMSCRIPTEN__
    (void)args;
    std::cerr << "--wasm is already the web build\n";
    return 2;
#else
    const std::string js = std::string(CROWD_SOURCE_DIR) + "/build/web/apps/headless/crowd_headless.js";
    if (access(js.c_str(), R_OK) != 0) {
        std::cerr << "the web build of the headless runner is missing (" << js
                  << "); build it with: cmake --preset web && cmake --build --preset web --target crowd_headless\n";
        return 2;
    }
    // Above Node's own memory, the largest part of the run's peak is the working memory of the
    // optimising compiler while it moves the hot WebAssembly functions up (some 9 MiB for one of
    // the larger functions), and the more compiles side by side, the higher it goes.
    // --single-threaded: no background collector threads. --v8-pool-size=2: two compiler threads
    // rather than four, each with an allocator arena of its own. --no-opt --no-sparkplug: the
    // script around the WebAssembly (the calls into Node's files) stays in the interpreter; it does
    // little, and its compilers' code is not paged in. (A 900 s autoplay: 81 MiB at the peak
    // without the last three, 76 MiB with them, the same times.) --no-wasm-loop-unrolling: the
    // optimising compiler does not copy loop bodies; its graphs of the largest functions (the frame's
    // phases, the scene and JSON readers) are smaller and compile sooner, and on one core those
    // compiles share the processor with the run (900 s of autoplay on one core: 75.3 against
    // 76.1 MiB at the peak on level 1, 73.5 against 75.6 on level 3; the times the same).
    std::vector<std::string> argv{"node", "--no-experimental-fetch", "--stack-size=4000", "--single-threaded",
                                  "--v8-pool-size=2", "--no-opt", "--no-sparkplug", "--no-wasm-loop-unrolling", js};
    for (const auto& a : args)
        if (a != "--wasm") argv.push_back(a);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execvp("node", raw.data());
    std::cerr << "cannot start node\n";
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << app::HeadlessUsage();
            return 0;
        }
    app::HeadlessOptions options;
    try {
        options = app::ParseHeadlessOptions(args);
    } catch (const app::HeadlessUsageError& e) {
        std::cerr << e.what() << "\n" << app::HeadlessUsage();
        return 2;
    }
    if (options.wasm) return RunInNode(args);
    return app::RunHeadless(options, argv[0]);
}
