// SDL_FillRects, which emscripten's SDL headers declare and its JavaScript
// leaves out (emcc --js-library): rectangles of one colour filled on a
// surface's canvas as SDL_FillRect fills one, the colour set once for all.
// The display draws its lines and polygons with it in the browser, where
// writing pixels into memory would copy the whole canvas out and back.
mergeInto(LibraryManager.library, {
  SDL_FillRects__deps: ['$SDL'],
  SDL_FillRects: function (surf, rects, count, color) {
    var ctx = SDL.surfaces[surf].ctx;
    ctx.save();
    ctx.fillStyle = SDL.translateColorToCSSRGBA(color);
    // An SDL_Rect is four ints: x, y, w and h.
    for (var i = 0; i < count; i++) {
      var rect = (rects >> 2) + 4 * i;
      ctx.fillRect(HEAP32[rect], HEAP32[rect + 1], HEAP32[rect + 2], HEAP32[rect + 3]);
    }
    ctx.restore();
    return 0;
  },

  // A line between two points of a surface's canvas, in its pixels'
  // continuous coordinates, anti-aliased by the canvas: the game's lines
  // wherever a frame pixel is not one pixel of the canvas. Square ends, so
  // that outlines meet at their corners.
  quandrel_stroke__deps: ['$SDL'],
  quandrel_stroke: function (surf, x0, y0, x1, y1, width, red, green, blue) {
    var ctx = SDL.surfaces[surf].ctx;
    ctx.save();
    ctx.strokeStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
    ctx.lineWidth = width;
    ctx.lineCap = 'square';
    ctx.beginPath();
    ctx.moveTo(x0, y0);
    ctx.lineTo(x1, y1);
    ctx.stroke();
    ctx.restore();
  },

  // A polygon filled by the even-odd rule, its edges anti-aliased: count
  // points, their x and y in two arrays of doubles.
  quandrel_fill_path__deps: ['$SDL'],
  quandrel_fill_path: function (surf, xs, ys, count, red, green, blue) {
    var ctx = SDL.surfaces[surf].ctx;
    ctx.save();
    ctx.fillStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
    ctx.beginPath();
    for (var i = 0; i < count; i++) {
      var x = HEAPF64[(xs >> 3) + i], y = HEAPF64[(ys >> 3) + i];
      if (i === 0)
        ctx.moveTo(x, y);
      else
        ctx.lineTo(x, y);
    }
    ctx.closePath();
    ctx.fill('evenodd');
    ctx.restore();
  },
});
