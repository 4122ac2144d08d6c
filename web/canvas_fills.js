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
});
