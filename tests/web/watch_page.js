// Run before the page's own scripts, in every engine: the browser's animation frames are held, and the
// test releases them one at a time; each frame's pixels are read from the WebGL drawing buffer right
// after its callback, in the same task, before the browser shows the frame (and clears the buffer).
// It also notes what the page says (the console, errors, promises rejected, the content security
// policy's reports) and every address it fetches, and the keys that reach the window.
(function () {
  if (window.toytownTest) return;  // put in twice: by the engine, and at the top of the page served
  var waiting = [];
  var contexts = [];
  var keys = [];
  var keysSeen = 0;
  var keyLog = [];
  var said = [];
  var fetched = [];

  var getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, options) {
    var context = getContext.call(this, type, options);
    if (context && /webgl/.test(type) && contexts.indexOf(context) < 0) contexts.push(context);
    return context;
  };
  window.requestAnimationFrame = function (callback) {
    waiting.push(callback);
    return waiting.length;
  };
  window.addEventListener('keydown', function (event) {
    keysSeen += 1;
    keys.push(event.key);
    keyLog.push([event.key, event.repeat, event.timeStamp]);
  }, true);

  ['log', 'info', 'warn', 'error', 'debug', 'trace', 'dir', 'table', 'assert'].forEach(function (name) {
    var original = console[name];
    console[name] = function () {
      if (name !== 'assert' || !arguments[0]) {
        said.push('console.' + name + ': ' + Array.prototype.map.call(arguments, String).join(' '));
      }
      return original.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (event) {
    var target = event.target && event.target !== window ? ' (' + (event.target.src || event.target.href) + ')' : '';
    said.push('error: ' + (event.message || 'a resource failed to load') + target);
  }, true);
  window.addEventListener('unhandledrejection', function (event) {
    said.push('unhandled rejection: ' + String(event.reason));
  });
  document.addEventListener('securitypolicyviolation', function (event) {
    said.push('content security policy: ' + event.violatedDirective + ' refused ' + event.blockedURI);
    fetched.push(event.blockedURI);
  });
  if (window.PerformanceObserver) {
    new PerformanceObserver(function (list) {
      list.getEntries().forEach(function (entry) { fetched.push(entry.name); });
    }).observe({ type: 'resource', buffered: true });
  }

  // The drawing buffer as RGB, rows bottom to top (as glReadPixels gives them), compressed with
  // deflate (zlib's format) and in base64: a frame of the town is mostly flat colour.
  function pixels() {
    var gl = contexts[0];
    if (gl.isContextLost()) return Promise.resolve('lost');
    var width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
    var rgba = new Uint8Array(width * height * 4);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
    var rgb = new Uint8Array(width * height * 3);
    for (var i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    var compressed = new Blob([rgb]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Response(compressed).arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer), parts = [], chunk = 8192;
      for (var k = 0; k < bytes.length; k += chunk) {
        parts.push(String.fromCharCode.apply(null, bytes.subarray(k, k + chunk)));
      }
      return width + ' ' + height + ' ' + btoa(parts.join(''));
    });
  }

  // Asked for before the loss: a lost context gives no extensions.
  var loser = null;
  function lostContext() {
    return loser || (loser = contexts[0].getExtension('WEBGL_lose_context'));
  }

  window.toytownTest = {
    // How many frames the page has asked for, and how many keys it has been given.
    waiting: function () { return waiting.length; },
    keysSeen: function () { return keysSeen; },
    // Every key that reached the window: KeyboardEvent.key, whether it repeats a held key, and when.
    keyLog: function () { return keyLog.slice(); },
    // Runs the frames the page asked for (one, unless the page is at fault); a promise of what was
    // run, the keys that reached the window since the step before (KeyboardEvent.key), and the
    // frame drawn, once compressed ("lost" while the page has no WebGL context).
    step: function () {
      var callbacks = waiting, typed = keys;
      waiting = [];
      keys = [];
      var now = performance.now();
      callbacks.forEach(function (callback) { callback(now); });
      return pixels().then(function (frame) {
        return { frames: callbacks.length, asked: waiting.length, keys: typed, frame: frame };
      });
    },
    // What the page said, and every address it fetched (or was refused).
    said: function () { return said.slice(); },
    fetched: function () { return fetched.slice(); },
    // The context taken away and given back, as a browser does after a GPU reset.
    loseContext: function () { lostContext().loseContext(); },
    restoreContext: function () { lostContext().restoreContext(); },
  };
})();
