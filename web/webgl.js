// The WebGL side of the stand-in (a JavaScript library of the emscripten build): the page's canvas and
// its context, the triangles the GL side hands over, and the browser's animation frames and keys. The
// vertices arrive in clip space, already lit, so the shaders only pass them on.
mergeInto(LibraryManager.library, {
  $toytownCanvas: {
    gl: null,
    buffer: null,
    position: 0,
    colour: 0,
    pointerX: 0,
    pointerY: 0,
  },

  toytownOpenCanvas__deps: ['$toytownCanvas'],
  toytownOpenCanvas: function (width, height, title) {
    document.title = UTF8ToString(title);
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    // As the desktop's window: no alpha to show the page through, no multisampling, a depth buffer.
    var gl = canvas.getContext('webgl', {
      alpha: false,
      depth: true,
      stencil: false,
      antialias: false,
      premultipliedAlpha: false,
      preserveDrawingBuffer: false,
    });
    if (!gl) {
      if (Module['noWebGL']) Module['noWebGL']();
      return 0;
    }
    function shader(type, source) {
      var s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      return s;
    }
    var program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
      'attribute vec4 position; attribute vec4 colour; varying vec4 shade;' +
      'void main() { gl_Position = position; shade = colour; }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
      'precision highp float; varying vec4 shade; void main() { gl_FragColor = shade; }'));
    gl.linkProgram(program);
    gl.useProgram(program);
    toytownCanvas.position = gl.getAttribLocation(program, 'position');
    toytownCanvas.colour = gl.getAttribLocation(program, 'colour');
    gl.enableVertexAttribArray(toytownCanvas.position);
    gl.enableVertexAttribArray(toytownCanvas.colour);
    toytownCanvas.buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, toytownCanvas.buffer);
    gl.vertexAttribPointer(toytownCanvas.position, 4, gl.FLOAT, false, 32, 0);
    gl.vertexAttribPointer(toytownCanvas.colour, 4, gl.FLOAT, false, 32, 16);
    gl.viewport(0, 0, width, height);
    toytownCanvas.gl = gl;
    return 1;
  },

  toytownClear__deps: ['$toytownCanvas'],
  toytownClear: function (colour, depth, red, green, blue, alpha, depthValue) {
    var gl = toytownCanvas.gl;
    if (!gl) return;
    gl.clearColor(red, green, blue, alpha);
    gl.clearDepth(depthValue);
    gl.clear((colour ? gl.COLOR_BUFFER_BIT : 0) | (depth ? gl.DEPTH_BUFFER_BIT : 0));
  },

  toytownDrawTriangles__deps: ['$toytownCanvas'],
  toytownDrawTriangles: function (vertices, count, depthFunc, cullFace) {
    var gl = toytownCanvas.gl;
    if (!gl) return;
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
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * 8), gl.STREAM_DRAW);
    gl.drawArrays(gl.TRIANGLES, 0, count);
  },

  // Keys by the character typed, whatever the keyboard's layout: '+' from Shift+= and from the keypad
  // alike. Escape, Enter, Backspace and Delete are the control characters GLUT gives for them; keys
  // with Ctrl, Alt or the system key are the browser's.
  toytownRunFrames__deps: ['$toytownCanvas'],
  toytownRunFrames: function () {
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
    function frame() {
      _toytownFrame();
      window.requestAnimationFrame(frame);
    }
    window.requestAnimationFrame(frame);
  },
});
