// Runs before the web build of the headless runner under Node, ahead of the WebAssembly's compile.
// V8 compiles every function first with its fast baseline compiler and moves a function up to the
// optimising one once the function has run some amount of code (the tiering budget). The
// default budget moves up hundreds of functions that only run while the content loads (the JSON
// reading, the scene's building); under --single-threaded each of those compiles holds up the run,
// about a third of a second before the first frame. A budget 20 times larger leaves the loading code
// at the baseline and still moves the frame loop's functions up within its first seconds.
if (typeof require === 'function') require('v8').setFlagsFromString('--wasm-tiering-budget=36000000');
