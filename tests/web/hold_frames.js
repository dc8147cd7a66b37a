// Run before the page's own scripts: the browser's animation frames are held, and the test releases
// them one at a time. Each frame's pixels are read from the WebGL drawing buffer right after its
// callback, in the same task, before the browser shows the frame (and clears the buffer).
(function () {
  var waiting = [];
  var contexts = [];
  var keysSeen = 0;
  var getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, options) {
    var context = getContext.call(this, type, options);
    if (context && /webgl/.test(type)) contexts.push(context);
    return context;
  };
  window.requestAnimationFrame = function (callback) {
    waiting.push(callback);
    return waiting.length;
  };
  window.addEventListener('keydown', function () { keysSeen += 1; }, true);

  // The drawing buffer as RGB, rows bottom to top (as glReadPixels gives them), compressed with
  // deflate (zlib's format) and in base64: a frame of the town is mostly flat colour.
  function pixels() {
    var gl = contexts[0];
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

  window.toytownTest = {
    // How many frames the page has asked for, and how many keys it has been given.
    waiting: function () { return waiting.length; },
    keysSeen: function () { return keysSeen; },
    // Runs the frame the page asked for; what it drew, once compressed (a promise).
    step: function () {
      var callbacks = waiting;
      waiting = [];
      var now = performance.now();
      callbacks.forEach(function (callback) { callback(now); });
      return pixels();
    },
  };
})();
