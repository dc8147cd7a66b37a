// The WebGL side of the stand-in (a JavaScript library of the emscripten build): the page's canvas and
// its context, the triangles the GL side hands over, and the browser's animation frames and keys. The
// vertices arrive in clip space, already lit, so the shaders only pass them on.
mergeInto(LibraryManager.library, {
  $toytownCanvas: {
    gl: null,
    lost: false,  // while the browser has taken the context away
    positionSize: 0,  // floats a vertex: its position, then its colour
    colourSize: 0,
    pointerX: 0,
    pointerY: 0,
  },

  // The shaders, the vertex buffer and the viewport: made when the canvas opens, and again when the
  // browser gives a lost context back, with every object of the old one gone. False when the
  // shaders do not build.
  $toytownSetUpContext__deps: ['$toytownCanvas'],
  $toytownSetUpContext: function (gl) {
    var canvas = toytownCanvas;
    function shader(type, source) {
      var made = gl.createShader(type);
      gl.shaderSource(made, source);
      gl.compileShader(made);
      return gl.getShaderParameter(made, gl.COMPILE_STATUS) ? made : null;
    }
    var vertex = shader(gl.VERTEX_SHADER,
      'attribute vec4 position; attribute vec4 colour; varying vec4 shade;' +
      'void main() { gl_Position = position; shade = colour; }');
    var fragment = shader(gl.FRAGMENT_SHADER,
      'precision highp float; varying vec4 shade; void main() { gl_FragColor = shade; }');
    if (!vertex || !fragment) return false;
    var program = gl.createProgram();
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
    gl.useProgram(program);
    var stride = (canvas.positionSize + canvas.colourSize) * 4;
    var position = gl.getAttribLocation(program, 'position');
    var colour = gl.getAttribLocation(program, 'colour');
    gl.enableVertexAttribArray(position);
    gl.enableVertexAttribArray(colour);
    // One buffer, bound for good: every batch of triangles is written into it.
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.vertexAttribPointer(position, canvas.positionSize, gl.FLOAT, false, stride, 0);
    gl.vertexAttribPointer(colour, canvas.colourSize, gl.FLOAT, false, stride, canvas.positionSize * 4);
    gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
    return true;
  },

  toytownOpenCanvas__deps: ['$toytownCanvas', '$toytownSetUpContext'],
  toytownOpenCanvas: function (width, height, title, positionSize, colourSize) {
    document.title = UTF8ToString(title);
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    toytownCanvas.positionSize = positionSize;
    toytownCanvas.colourSize = colourSize;
    // As the desktop's window: no alpha to show the page through, no multisampling, a depth buffer.
    var gl = canvas.getContext('webgl', {
      alpha: false,
      depth: true,
      stencil: false,
      antialias: false,
      premultipliedAlpha: false,
      preserveDrawingBuffer: false,
    });
    if (!gl || !toytownSetUpContext(gl)) {
      if (Module['noWebGL']) Module['noWebGL']();
      return 0;
    }
    // A lost context comes back only when the page asks for it, by preventing the loss's default.
    // Meanwhile the program runs on and nothing is drawn; the GL state it set lives on the GL side,
    // so once the context is back the next frame is drawn as if it had never gone.
    canvas.addEventListener('webglcontextlost', function (event) {
      event.preventDefault();
      toytownCanvas.lost = true;
      if (Module['drawingLost']) Module['drawingLost']();
    });
    canvas.addEventListener('webglcontextrestored', function () {
      if (!toytownSetUpContext(gl)) return;
      toytownCanvas.lost = false;
      if (Module['drawingRestored']) Module['drawingRestored']();
    });
    toytownCanvas.gl = gl;
    return 1;
  },

  toytownClear__deps: ['$toytownCanvas'],
  toytownClear: function (colour, depth, red, green, blue, alpha, depthValue) {
    var gl = toytownCanvas.gl;
    if (!gl || toytownCanvas.lost) return;
    gl.clearColor(red, green, blue, alpha);
    gl.clearDepth(depthValue);
    gl.clear((colour ? gl.COLOR_BUFFER_BIT : 0) | (depth ? gl.DEPTH_BUFFER_BIT : 0));
  },

  toytownDrawTriangles__deps: ['$toytownCanvas'],
  toytownDrawTriangles: function (vertices, count, depthFunc, cullFace) {
    var gl = toytownCanvas.gl;
    if (!gl || toytownCanvas.lost) return;
    if (depthFunc) {
      gl.enable(gl.DEPTH_TEST);
      gl.depthFunc(depthFunc);
    } else {
      gl.disable(gl.DEPTH_TEST);
    }
    if (cullFace) {
      gl.enable(gl.CULL_FACE);
      gl.cullFace(cullFace);
    } else {
      gl.disable(gl.CULL_FACE);
    }
    var first = vertices >> 2, floats = count * (toytownCanvas.positionSize + toytownCanvas.colourSize);
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(first, first + floats), gl.STREAM_DRAW);
    gl.drawArrays(gl.TRIANGLES, 0, count);
  },

  // Keys by the character typed, whatever the keyboard's layout: '+' from Shift+= and from the keypad
  // alike. Escape, Enter, Backspace and Delete are the control characters GLUT gives for them; keys
  // with Ctrl, Alt or the system key are the browser's.
  toytownListenForKeys__deps: ['$toytownCanvas'],
  toytownListenForKeys: function () {
    var canvas = Module['canvas'];
    var named = { Escape: 27, Enter: 13, Backspace: 8, Delete: 127 };
    function character(event) {
      if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return -1;
      if (Object.prototype.hasOwnProperty.call(named, event.key)) return named[event.key];
      if (event.key.length !== 1) return -1;
      var code = event.key.charCodeAt(0);
      return code < 256 ? code : -1;
    }
    window.addEventListener('keydown', function (event) {
      var key = character(event);
      if (key < 0) return;
      event.preventDefault();
      _toytownKey(key, toytownCanvas.pointerX, toytownCanvas.pointerY);
    });
    canvas.addEventListener('mousemove', function (event) {
      var box = canvas.getBoundingClientRect();
      toytownCanvas.pointerX = Math.floor((event.clientX - box.left) * canvas.width / box.width);
      toytownCanvas.pointerY = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    });
    // A click gives the keys back to the town when they went elsewhere: another tab, or the page
    // around the frame the town is shown in.
    canvas.addEventListener('pointerdown', function () {
      window.focus();
      canvas.focus();
    });
    canvas.focus();
  },

  toytownRunFrames: function () {
    function frame() {
      _toytownFrame();
      window.requestAnimationFrame(frame);
    }
    window.requestAnimationFrame(frame);
  },
});
