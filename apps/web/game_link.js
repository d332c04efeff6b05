// The game's side of its link with the page, in front of the game's script. The game runs either
// in a worker of its own, drawing on the canvas the page handed it (the page's thread stays free
// for the browser and the player's input), or on the page's thread itself where the browser cannot
// draw WebGL 2 from a worker. Either way the game reaches what only the page has (the status
// line, sound, vibration, tabs, localStorage) through Module.crowdToPage, and the page reaches the
// game (input, the canvas's size, hide and show) through Module.crowdFromPage: direct calls on the
// page's thread, messages from and to the worker.
//
//   crowdToPage(message)     a message for the page (index.html's crowdPage.receive)
//   crowdAsk(name, ...args)  a call of the page's crowdPage[name]: its result on the page's thread;
//                            from the worker a message, and `predicted` (the last argument) for it
//   crowdFromPage(message)   what the page sends: held until the game's runtime is up
//   crowdSnapshot()          what the game shows, for the page's test hook window.crowdState()
Module.crowdInWorker = typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope;
Module.crowdToPage = function (message, transfer) {
  if (Module.crowdInWorker) postMessage(message, transfer || []);
  else window.crowdPage.receive(message);
};
Module.crowdAsk = function (name, args, predicted) {
  if (!Module.crowdInWorker) return window.crowdPage[name].apply(null, args);
  postMessage({ type: 'call', name: name, args: args });
  return predicted;
};

(function () {
  var held = [];
  var running = false;
  var pointerKinds = { touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 2, mousedown: 3, mousemove: 4, mouseup: 5 };
  var keyCodes = null;  // the codes the game names, by their number (crowd_key_codes)
  var loseExtension = null;
  function handle(m) {
    switch (m.type) {
      case 'size': _crowd_page_size(m.width, m.height, m.ratio); break;
      case 'pointer':
        for (var i = 0; i < m.points.length; i++) {
          var p = m.points[i];
          _crowd_page_pointer(pointerKinds[m.kind], p[0], p[1], p[2], m.buttons | 0);
        }
        break;
      case 'key': {
        var key = keyCodes ? keyCodes.indexOf(m.code) : -1;
        if (key >= 0) _crowd_page_key(key, m.down ? 1 : 0);
        break;
      }
      case 'hidden': _crowd_page_hidden(m.hidden ? 1 : 0); break;
      case 'audio-open': _crowd_open_audio(); break;
      case 'prefs-stored': _crowd_prefs_stored(m.ok ? 1 : 0); break;
      case 'quit': _crowd_quit(); break;
      case 'gpu-warm': Module.crowdGpuWarm = true; break;
      case 'watch-state': Module.crowdStateWatched = true; break;  // the page's test hook is in use: state after every frame
      case 'lose-context':
        // For tests: the browser's own way of losing the canvas's context, and of giving it back.
        if (!loseExtension && GLctx) loseExtension = GLctx.getExtension('WEBGL_lose_context');
        if (loseExtension) m.restore ? loseExtension.restoreContext() : loseExtension.loseContext();
        break;
    }
  }
  Module.crowdFromPage = function (message) {
    if (running) handle(message);
    else held.push(message);
  };
  // The runtime is up (before main): the page's messages so far, in order.
  var initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (initialized) initialized();
    keyCodes = UTF8ToString(_crowd_key_codes()).split(',');
    running = true;
    held.forEach(handle);
    held = [];
    Module.crowdToPage({ type: 'running', keys: keyCodes, state: Module.crowdSnapshot() });
  };
  (Module.crowdQueued || []).forEach(Module.crowdFromPage);
  Module.crowdQueued = null;
})();

Module.crowdSnapshot = function () {
  var known = _crowd_state_look() !== 0;
  return {
    frames: _crowd_state_frames(),
    displayCallbacks: _crowd_state_display_callbacks(),
    framesStarted: _crowd_state_frames_started(),
    displayInterval: _crowd_state_display_interval(),
    pointerDown: _crowd_state_pointer_held() !== 0,
    pointerX: _crowd_state_pointer_x(),
    pointerY: _crowd_state_pointer_y(),
    presses: _crowd_state_presses(),
    releases: _crowd_state_releases(),
    width: _crowd_state_width(),
    height: _crowd_state_height(),
    scene: UTF8ToString(_crowd_state_scene()),
    sceneIndex: _crowd_state_scene_index(),
    drawCalls: _crowd_state_draw_calls(),
    instances: _crowd_state_instances(),
    time: _crowd_state_time(),
    paused: _crowd_state_paused() !== 0,
    contextLost: _crowd_state_context_lost() !== 0,
    fps: _crowd_state_fps(),
    frameMs: _crowd_state_frame_ms(),
    triangles: _crowd_state_triangles(),
    resolutionScale: _crowd_state_resolution_scale(),
    uiCoverage: _crowd_state_ui_coverage(),
    sceneKept: _crowd_state_scene_kept() !== 0,
    error: UTF8ToString(_crowd_state_error()),
    leader: known && _crowd_look_has_leader() !== 0 ? { x: _crowd_look_leader_x(), z: _crowd_look_leader_z() } : null,
    crowd: known ? _crowd_look_crowd() : 0,
    coins: known ? _crowd_look_coins() : 0,
    resultScreen: known && _crowd_look_result_up() !== 0,
    autoplay: _crowd_state_autoplay() !== 0,
    unsaved: _crowd_state_unsaved() !== 0,  // the preferences in memory are not all kept by the browser
    inWorker: Module.crowdInWorker
  };
};
