// The game's worker: the page makes it where the browser draws WebGL 2 on an OffscreenCanvas from
// a worker, and its first message hands over the canvas and what the game reads from the page at
// its start (the address's options, the stored preferences, the canvas's size). The page finds out
// whether WebGL 2 works in a worker at all (and brings up the browser's GPU side) in another worker
// meanwhile, and says when that is over. The game's script
// then runs here, drawing on that canvas and paced by this worker's own display callbacks; every
// later message is the page's input and news (apps/web/game_link.js).
//
// The build writes the staged names of the game's files (they carry their content hash) here.
var crowdFiles = {};
self.onmessage = function (event) {
  var start = event.data;
  if (start.type !== 'start') return;
  self.Module = {
    canvas: start.canvas,
    crowdStart: start,  // search, prefs, damagedKey, canVibrate
    crowdGpuWarm: false,  // until the page's warm-up of the GPU side is over (index.html)
    crowdQueued: [{ type: 'size', width: start.width, height: start.height, ratio: start.ratio },
                  { type: 'hidden', hidden: start.hidden }],
    locateFile: function (name, prefix) { return prefix + (crowdFiles[name] || name); },
    // The loader's messages read "Downloading data... (done/total)": the page's progress bar.
    setStatus: function (text) { postMessage({ type: 'progress', text: text }); },
    onAbort: function (what) { postMessage({ type: 'status', text: 'The game stopped: ' + what, error: true }); },
    printErr: function (text) {
      if (/^\[(warning|error)\]/.test(text)) console.warn(text);
      else console.info(text);
    },
  };
  self.onmessage = function (next) { if (self.Module.crowdFromPage) self.Module.crowdFromPage(next.data); };
  try {
    importScripts(crowdFiles['crowd_web.js'] || 'crowd_web.js');
  } catch (error) {
    postMessage({ type: 'load-failed', text: String(error && error.message || error) });
    return;
  }
};
