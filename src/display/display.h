#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The single drawing surface of the process: SDL and SDL_ttf started, the
// game's font open at its sizes, the one window, and the few primitives the
// game draws with. The game draws in the 800x600 frame's coordinates; the
// Display maps them onto the window's own pixels at a factor: 1 in a window
// of the frame's size, the scale in a window of a whole scale, whatever
// fits the screen in fullscreen, the frame centred on black. At 1 the
// pixels are the frame's own and lines are one plain pixel wide; at any
// other factor lines are anti-aliased strokes one frame pixel wide, fills
// and rectangles cover the pixels of their scaled area and text is
// rendered from the font at the scaled size, so that nothing is an
// enlarged pixel. Only the drawing, the mapping of mouse positions and the
// text's rendering know of the factor: the game's layout, hit tests and
// text extents stay in frame pixels.
//
// A back-buffer keeps a copy of a finished frame, so that a passing
// overlay (the rubber-band cut line) is erased by copying back only what
// it covered; a flip presents only the pixels drawn since the last one.

/// A colour as red, green and blue in 0..255.
struct Colour {
    int red;
    int green;
    int blue;
};

constexpr Colour BLACK{0, 0, 0};
constexpr Colour WHITE{255, 255, 255};
constexpr Colour RED{255, 0, 0};
/// A freshly opened window.
constexpr Colour WINDOW_GREEN{17, 206, 112};

/// A pixel of the window, x to the right and y downwards.
struct ScreenPoint {
    int x;
    int y;
};

/// A rectangle of pixels: columns x to x + width - 1, rows y to y + height - 1.
struct ScreenRect {
    int x;
    int y;
    int width;
    int height;

    /// Whether (px, py) lies in the rectangle or on the row or column just
    /// past its far edges: the hit zones of the game's buttons reach one
    /// pixel beyond what they paint.
    bool reaches(int px, int py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

/// The large font's size in points; the small font has half of it.
constexpr int FONT_SIZE = 40;
/// The tiny font, for the menu's cells, in points.
constexpr int TINY_FONT_SIZE = 14;
/// The least height of a text, in the pixels of a page that shows the frame
/// smaller than its size (CSS pixels), below which the player would have to
/// peer at it: there the tiny and small fonts grow.
constexpr double SMALLEST_SHOWN_TEXT = 10.0;
/// How far they grow: the largest sizes whose texts still fit the boxes
/// the screens write them in. The tiny font fills a menu band of 19 pixels
/// and the 80 pixels of a board control's label, and its longest how-to
/// line the panel; the small font the rows between the result's next step
/// and its keys, and between the board's status line and its controls.
constexpr int TINY_FONT_LARGEST = 16;
constexpr int SMALL_FONT_LARGEST = 21;

/// The three sizes the game writes in.
enum class TextSize { LARGE, SMALL, TINY };

/// A font file and the face of it the game writes with: 0 for a file of
/// one font, the region's face of a collection (.ttc).
struct FontFace {
    std::string path;
    int index = 0;
};

/// A text as the display drew it, for a watch (Display::set_text_watch):
/// its box and the room it was given, in frame pixels, the point sizes it
/// was asked in and drawn in (smaller where it had to be fitted), and the
/// characters the font lacks, which show as boxes.
struct ShownText {
    std::string text;
    TextSize size;
    int asked_points;
    int drawn_points;
    ScreenRect box;
    ScreenRect room;
    std::vector<std::uint32_t> missing;
};

/// The fewest points a text fitted to its room shrinks to, as a share of
/// its size's: below it the player would have to peer at it.
constexpr double SMALLEST_FITTED_SHARE = 0.6;

/// Which point of a text's box a position names, along x: its left edge,
/// its middle or its right edge; the top edge along y.
enum class Anchor { LEFT, CENTRE, RIGHT };

/// A size in pixels: of a rendered text, of the desktop.
struct PixelSize {
    int width;
    int height;
};

/// The point size of a font of that size in a frame shown at that scale
/// (page pixels per frame pixel): the size itself at a scale of 1 or more,
/// or an unknown one (0 or less); below 1, the least size that shows
/// SMALLEST_SHOWN_TEXT high, up to largest and never below the size.
int floored_font_size(int size, double shown_scale, int largest);

/// The largest whole scale whose window of the frame's size fits the
/// desktop with room left for its panels (a tenth of each side); 1 when
/// none does, 0 when the desktop's size is unknown.
int fitting_scale(const PixelSize& desktop, int frame_width, int frame_height);

class Display {
public:
    /// The one Display, started on the first call with the font file at
    /// FONT_SIZE. A failure to start SDL, SDL_ttf or the font ends the
    /// process with exit status 1.
    static Display* instance(const std::string& font_path);
    /// The Display running, or one started with the font "./font.ttf".
    static Display* instance();
    /// Releases the Display, if any, and returns null.
    static Display* shutdown();

    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    /// Opens the window at the scale (exit status 1 when it cannot be
    /// opened, even at a scale of 1) and its back-buffer, paints it
    /// WINDOW_GREEN and presents it.
    void open_window(const std::string& title, std::uint32_t width, std::uint32_t height, int scale = 1);
    /// The window's surface, which the game draws into in the frame's
    /// coordinates: of the size open_window was given at a factor of 1.
    SDL_Surface* screen() const { return screen_; }
    /// The same surface, named for what the window shows.
    SDL_Surface* window_surface() const { return window_; }

    /// Whether SDL had to start without sound, which the Display has said.
    bool audio_refused() const { return audio_refused_; }
    /// The size of the desktop when SDL started, 0 by 0 when unknown.
    PixelSize desktop() const { return desktop_; }
    /// Takes the desktop to be of that size: SDL's dummy drivers tell
    /// different sizes, and tests choose their own.
    void set_desktop(const PixelSize& size) { desktop_ = size; }
    /// fitting_scale for the desktop.
    int largest_fitting_scale(int frame_width, int frame_height) const
    {
        return fitting_scale(desktop_, frame_width, frame_height);
    }
    /// Shows the frame in a window of the whole scale, or fullscreen at the
    /// factor that fills the desktop's height or width (the scale is then
    /// the window's to come back to); false, with the view as it was, when
    /// SDL refuses the mode. The window is black afterwards: the game draws
    /// its frame again.
    bool set_view(int scale, bool fullscreen);
    int scale() const { return scale_; }
    bool fullscreen() const { return fullscreen_; }
    /// Shows the frame in a window of its size times the factor, as a web
    /// page's canvas at its device's pixels (1.5 for a canvas of 600 by 450
    /// CSS pixels where each is two of the device's); true when the window
    /// changed and the game must draw its frame again.
    bool set_canvas_factor(double factor);
    /// How many window pixels a frame pixel spans along each axis.
    double factor() const { return factor_; }
    /// The frame's pixel under a pixel of the window, clamped to the frame.
    ScreenPoint to_frame(int x, int y) const;
    /// The scale at which something other than the window shows the frame
    /// (a web page its canvas), in its pixels per frame pixel: below 1 the
    /// tiny and small fonts are opened larger (floored_font_size), and
    /// text_extent measures them so. True when a font changed, so that what
    /// is on the screen needs drawing again.
    bool set_shown_scale(double scale);
    /// The point size the texts of that size are drawn in.
    int font_size(TextSize size) const;
    /// The window's pixels where the frame's left or top edge at a frame
    /// coordinate falls.
    int to_window_x(double x) const;
    int to_window_y(double y) const;

    void fill(const Colour& colour);
    void fill_rect(SDL_Surface* target, int x, int y, int width, int height, const Colour& colour);
    void fill_rect(SDL_Surface* target, const ScreenRect& rect, const Colour& colour)
    {
        fill_rect(target, rect.x, rect.y, rect.width, rect.height, colour);
    }
    /// A one-pixel line that plots its end point and never its start point.
    /// Points outside the target are skipped.
    void draw_line(SDL_Surface* target, int x0, int y0, int x1, int y1, const Colour& colour);
    /// The same line in dashes: dash pixels drawn, dash left out, and so on
    /// from the start; a dash of 0 draws it whole.
    void draw_dashed_line(SDL_Surface* target, int x0, int y0, int x1, int y1, const Colour& colour, int dash);
    /// The line between two points of the frame given to the fraction, as
    /// a level's edges are: at a factor of 1 it is draw_line between the
    /// pixels that hold them; at any other the stroke runs between the
    /// points themselves, not the pixels.
    void draw_segment(SDL_Surface* target, float x0, float y0, float x1, float y1, const Colour& colour);
    /// Black text in the large font, its top-left corner at (x, y).
    void draw_text(const std::string& text, int x, int y);
    void draw_text(const std::string& text, const ScreenPoint& at) { draw_text(text, at.x, at.y); }
    /// Black text in the small font, centred on (x, y).
    void draw_text_centered(const std::string& text, int x, int y);
    /// Text (UTF-8) of the size and colour whose box's top edge is at at.y,
    /// and whose left edge, middle or right edge is at at.x. Given a room
    /// (of some width), a text wider than it is drawn in fewer points, down
    /// to SMALLEST_FITTED_SHARE of its size, centred on the line it would
    /// have taken; a text that fits is drawn as it is.
    void draw_text(const std::string& text, const ScreenPoint& at, TextSize size, Anchor anchor = Anchor::LEFT,
                   const Colour& colour = BLACK, const ScreenRect& room = ScreenRect{0, 0, 0, 0});
    /// The box the text takes in that size; 0 by 0 for no text.
    PixelSize text_extent(const std::string& text, TextSize size) const;
    /// The characters of the text that the font lacks.
    std::vector<std::uint32_t> missing_glyphs(const std::string& text) const;

    /// Writes with that face from now on, at the same sizes; false, the
    /// face in use kept, when it cannot be opened.
    bool use_face(const FontFace& face);
    const FontFace& face() const { return face_; }
    /// Called with every text drawn from now on; none by default. The
    /// checks of the translations watch what the screens write.
    void set_text_watch(std::function<void(const ShownText&)> watch) { text_watch_ = std::move(watch); }
    /// Fills the polygon, by the even-odd rule, with the pixels whose
    /// centres lie inside it; the points are in window pixels.
    void fill_polygon(SDL_Surface* target, const std::vector<std::pair<float, float>>& points, const Colour& colour);
    /// The outline of a rectangle, thickness pixels wide, inside it.
    void frame_rect(SDL_Surface* target, const ScreenRect& rect, int thickness, const Colour& colour);

    /// Presents what was drawn since the last flip.
    void flip();
    /// Makes the next flip present the whole window, as after the window
    /// was uncovered.
    void expose() { touched_.whole = true; }
    /// Takes the whole window as drawn over by something other than the
    /// Display: the next restore copies the whole saved frame back, and the
    /// next flip presents it all.
    void drawn_over()
    {
        touched_.whole = true;
        overlay_.whole = true;
    }
    void save_screen();
    /// Copies back what was drawn over the saved frame since it was saved
    /// or last restored.
    void restore_screen();

private:
    Display(int large_size, const std::string& font_path);

    /// Rectangles of window pixels, or the whole window.
    struct Region {
        std::vector<SDL_Rect> rects;
        bool whole = false;
        void add(const SDL_Rect& rect);
        void clear()
        {
            rects.clear();
            whole = false;
        }
    };

    /// Sets the video mode for the view, its factor and fonts.
    bool apply_view(int scale, bool fullscreen);
    /// Opens the fonts that draw at the factor; at 1 they are the frame's.
    void open_scaled_fonts();
    void close_scaled_fonts();
    /// Notes window pixels drawn, for the next flip and restore.
    void touch(SDL_Surface* target, int x, int y, int width, int height);
    /// The anti-aliased stroke between two points of the window, in its
    /// pixels' continuous coordinates, as wide as a frame pixel.
    void stroke(SDL_Surface* target, double x0, double y0, double x1, double y1, const Colour& colour);
    /// The stroke of a frame line from (x0, y0) to (x1, y1), in frame
    /// coordinates, in dashes of the frame's pixels as draw_dashed_line has
    /// them.
    void stroke_frame_line(SDL_Surface* target, double x0, double y0, double x1, double y1, int steps,
                           const Colour& colour, int dash);
    /// Notes the window pixels of a line between two points of the window,
    /// within reach of it.
    void touch_line(double x0, double y0, double x1, double y1, double reach, SDL_Surface* target);
    /// Draws a rendered text, then frees it.
    void blit_text(SDL_Surface* rendered, int x, int y);
    /// The face opened at that many points, or null.
    TTF_Font* open_face(int points) const;
    /// The face at that many points, opened once and kept until the face
    /// changes; null when it cannot be opened.
    TTF_Font* sized_font(int points) const;
    void close_sized_fonts();
    /// The window's rectangle of a rectangle of frame pixels.
    SDL_Rect window_rect(int x, int y, int width, int height) const;

    SDL_Surface* screen_ = nullptr;
    SDL_Surface* window_ = nullptr;
    SDL_Surface* back_buffer_ = nullptr;
    std::string title_;
    int frame_width_ = 0;
    int frame_height_ = 0;
    int scale_ = 1;
    bool fullscreen_ = false;
    double factor_ = 1.0;
    /// The factor a canvas asked for, 0 until one does.
    double canvas_factor_ = 0.0;
    /// Where the frame starts in the window.
    int offset_x_ = 0;
    int offset_y_ = 0;
    PixelSize desktop_{0, 0};
    bool audio_refused_ = false;
    /// Drawn since the last flip, and since the frame was saved or last
    /// restored.
    Region touched_;
    Region overlay_;
    /// The font the texts are measured in, and the one they are drawn in.
    TTF_Font* font(TextSize size) const;
    /// Opens the font again at the size, unless it is open at it already;
    /// true when it changed. A font that cannot be opened leaves the old one.
    bool reopen(TTF_Font*& font, int& size, int wanted);
    TTF_Font* drawing_font(TextSize size) const;

    FontFace face_;
    mutable std::map<int, TTF_Font*> sized_fonts_;
    std::function<void(const ShownText&)> text_watch_;
    TTF_Font* large_font_ = nullptr;
    TTF_Font* small_font_ = nullptr;
    TTF_Font* tiny_font_ = nullptr;
    int large_size_ = 0;
    int small_size_ = 0;
    int tiny_size_ = 0;
    TTF_Font* scaled_large_font_ = nullptr;
    TTF_Font* scaled_small_font_ = nullptr;
    TTF_Font* scaled_tiny_font_ = nullptr;

    static std::unique_ptr<Display> instance_;
};
