#include "display/display.h"

#include "files/file_kind.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
// The canvas's own strokes and fills (web/canvas_fills.js), anti-aliased:
// between points of the surface's canvas, in its pixels' continuous
// coordinates.
extern "C" void quandrel_stroke(SDL_Surface* surface, double x0, double y0, double x1, double y1, double width, int red,
                                int green, int blue);
extern "C" void quandrel_fill_path(SDL_Surface* surface, const double* xs, const double* ys, int count, int red,
                                   int green, int blue);
#else
#include <SDL_gfxPrimitives.h>
#endif

std::unique_ptr<Display> Display::instance_;

namespace {

[[noreturn]] void fail(const std::string& message)
{
    std::cerr << message << std::endl;
    SDL_Quit();
    std::exit(1);
}

/// A surface of the given size in SDL's default 32-bit format.
SDL_Surface* make_surface(int width, int height)
{
    return SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, 32, 0, 0, 0, 0);
}

/// An SDL rectangle, of no size where the width or height is not positive.
SDL_Rect rect_of(int x, int y, int width, int height)
{
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(std::max(0, width));
    rect.h = static_cast<Uint16>(std::max(0, height));
    return rect;
}

/// The part of the rectangle inside the surface's clipping rectangle.
SDL_Rect clipped(const SDL_Surface* surface, const SDL_Rect& rect)
{
    const SDL_Rect& clip = surface->clip_rect;
    const int left = std::max(int(rect.x), int(clip.x));
    const int top = std::max(int(rect.y), int(clip.y));
    const int right = std::min(rect.x + int(rect.w), clip.x + int(clip.w));
    const int bottom = std::min(rect.y + int(rect.h), clip.y + int(clip.h));
    return rect_of(left, top, right - left, bottom - top);
}

/// Whether the pixels of a surface can be written directly, 32 bits each:
/// SDL 1.2's own fills and copies are several times slower than the
/// library's, which matters at the window sizes of a scale of 3.
bool direct(const SDL_Surface* surface)
{
#ifdef __EMSCRIPTEN__
    (void)surface;
    return false;
#else
    return surface->format->BytesPerPixel == 4;
#endif
}

/// Fills the rectangle, clipped, with a pixel value of the surface's layout.
void fill_area(SDL_Surface* surface, const SDL_Rect& rect, Uint32 pixel)
{
    SDL_Rect area = clipped(surface, rect);
    if (area.w == 0 || area.h == 0)
        return;
    if (!direct(surface) || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
        SDL_FillRect(surface, &area, pixel);
        return;
    }
    for (int y = area.y; y < area.y + area.h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        std::fill_n(row + area.x, area.w, pixel);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
}

/// Copies the rectangle, clipped by the target, between two surfaces of the
/// same size and layout.
void copy_area(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& rect)
{
    SDL_Rect area = clipped(to, rect);
    if (area.w == 0 || area.h == 0)
        return;
    const bool same = direct(from) && direct(to) && from->w == to->w && from->h == to->h &&
                      from->format->Rmask == to->format->Rmask && from->format->Gmask == to->format->Gmask &&
                      from->format->Bmask == to->format->Bmask;
    const bool locked_from = same && SDL_MUSTLOCK(from) && SDL_LockSurface(from) == 0;
    const bool locked_to = same && SDL_MUSTLOCK(to) && SDL_LockSurface(to) == 0;
    if (!same || (SDL_MUSTLOCK(from) && !locked_from) || (SDL_MUSTLOCK(to) && !locked_to)) {
        if (locked_from)
            SDL_UnlockSurface(from);
        if (locked_to)
            SDL_UnlockSurface(to);
        SDL_Rect source = area, target = area;
        SDL_BlitSurface(from, &source, to, &target);
        return;
    }
    for (int y = area.y; y < area.y + area.h; ++y) {
        const Uint8* source = static_cast<const Uint8*>(from->pixels) + y * from->pitch + area.x * 4;
        Uint8* target = static_cast<Uint8*>(to->pixels) + y * to->pitch + area.x * 4;
        std::memcpy(target, source, std::size_t(area.w) * 4);
    }
    if (locked_from)
        SDL_UnlockSurface(from);
    if (locked_to)
        SDL_UnlockSurface(to);
}

void blit_at(SDL_Surface* source, SDL_Surface* target, int x, int y)
{
    // SDL 1.2 reads only the position; emscripten's clips the size given
    // against the target's clipping rectangle, and a size of 0 would blit
    // nothing.
    SDL_Rect where = rect_of(x, y, source->w, source->h);
    SDL_BlitSurface(source, nullptr, target, &where);
}

/// The characters of a UTF-8 text; a malformed byte stands for itself.
[[maybe_unused]] std::vector<std::uint32_t> code_points(const std::string& text)
{
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
        std::uint32_t point = length == 1 ? lead : lead & (0x7f >> length);
        int taken = 1;
        for (; taken < length && i + std::size_t(taken) < text.size(); ++taken) {
            const unsigned char next = static_cast<unsigned char>(text[i + std::size_t(taken)]);
            if ((next & 0xc0) != 0x80)
                break;
            point = (point << 6) | (next & 0x3f);
        }
        points.push_back(taken == length ? point : lead);
        i += std::size_t(taken == length ? length : 1);
    }
    return points;
}

/// The narrow no-break space of a French "15 %", and what stands for it
/// in a font without it.
[[maybe_unused]] const char NARROW_NO_BREAK_SPACE[] = "\u202f";
[[maybe_unused]] const char NO_BREAK_SPACE[] = "\u00a0";

/// The text as the font can write it: a narrow no-break space the font
/// lacks becomes a no-break space.
std::string writable(TTF_Font* font, const std::string& text)
{
#ifdef __EMSCRIPTEN__
    // The browser's SDL_ttf cannot tell, and the browser's own fonts stand
    // in for any glyph the page's font lacks.
    (void)font;
    return text;
#else
    const std::size_t narrow = text.find(NARROW_NO_BREAK_SPACE);
    if (narrow == std::string::npos || !font || TTF_GlyphIsProvided(font, 0x202f))
        return text;
    std::string out = text;
    for (std::size_t at = narrow; at != std::string::npos; at = out.find(NARROW_NO_BREAK_SPACE, at))
        out.replace(at, sizeof NARROW_NO_BREAK_SPACE - 1, NO_BREAK_SPACE);
    return out;
#endif
}

/// The text rendered in the colour, or null when there is nothing to render.
SDL_Surface* render(TTF_Font* font, const std::string& text, const Colour& colour = BLACK)
{
    const SDL_Color ink = {static_cast<Uint8>(colour.red), static_cast<Uint8>(colour.green),
                           static_cast<Uint8>(colour.blue), 0};
    // The browser's texts are the canvas's, which reads UTF-8 in either.
#ifdef __EMSCRIPTEN__
    return TTF_RenderText_Blended(font, writable(font, text).c_str(), ink);
#else
    return TTF_RenderUTF8_Blended(font, writable(font, text).c_str(), ink);
#endif
}

/// The width and height of the text in the font; 0 by 0 when it has none.
PixelSize measured(TTF_Font* font, const std::string& text)
{
    int width = 0, height = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, writable(font, text).c_str(), &width, &height) != 0)
        return {0, 0};
    return {width, height};
}

Uint32 mapped(SDL_Surface* surface, const Colour& colour)
{
    return SDL_MapRGB(surface->format, static_cast<Uint8>(colour.red), static_cast<Uint8>(colour.green),
                      static_cast<Uint8>(colour.blue));
}

/// The pixels of one line or polygon of one colour, given as runs along
/// rows. On the desktop they are written into the surface's memory, locked
/// meanwhile where it must be. In the browser the surface is a canvas,
/// which a lock copies whole into memory and back: there the runs are
/// filled on the canvas, all at once when the drawing is done
/// (SDL_FillRects, web/canvas_fills.js).
class PixelRuns {
public:
    /// The colour in the target's own layout: red in bits 16 to 23 on the
    /// desktop's 32-bit surfaces, in the first byte in the browser's.
    PixelRuns(SDL_Surface* target, const Colour& colour) : target_(target), pixel_(mapped(target, colour))
    {
#ifndef __EMSCRIPTEN__
        ready_ = !SDL_MUSTLOCK(target) || SDL_LockSurface(target) == 0;
#endif
    }

    ~PixelRuns()
    {
#ifdef __EMSCRIPTEN__
        if (!runs_.empty())
            SDL_FillRects(target_, runs_.data(), static_cast<int>(runs_.size()), pixel_);
#else
        if (ready_ && SDL_MUSTLOCK(target_))
            SDL_UnlockSurface(target_);
#endif
    }

    PixelRuns(const PixelRuns&) = delete;
    PixelRuns& operator=(const PixelRuns&) = delete;

    /// Whether the pixels can be written.
    bool ready() const
    {
        return ready_;
    }

    /// Pixels x to x + width - 1 of row y, all within the target.
    void run(int x, int y, int width)
    {
#ifdef __EMSCRIPTEN__
        // A run that goes on the last one lengthens it.
        if (!runs_.empty() && runs_.back().y == y && runs_.back().x + runs_.back().w == x)
            runs_.back().w += width;
        else
            runs_.push_back(SDL_Rect{x, y, width, 1});
#else
        Uint8* row = static_cast<Uint8*>(target_->pixels) + y * target_->pitch;
        for (int i = x; i < x + width; ++i)
            std::memcpy(row + i * 4, &pixel_, 4);
#endif
    }

private:
    SDL_Surface* target_;
    Uint32 pixel_;
    bool ready_ = true;
#ifdef __EMSCRIPTEN__
    std::vector<SDL_Rect> runs_;
#endif
};

} // namespace

Display* Display::instance()
{
    return instance("./font.ttf");
}

Display* Display::instance(const std::string& font_path)
{
    if (!instance_)
        instance_.reset(new Display(FONT_SIZE, font_path));
    return instance_.get();
}

Display* Display::shutdown()
{
    instance_.reset();
    return nullptr;
}

namespace {

const char NO_DISPLAY[] =
    "opening of main window failed : no display to show it on (set DISPLAY, or choose a video driver with "
    "SDL_VIDEODRIVER)";

/// Whether the video driver shows no window: SDL 1.2 falls back on drawing
/// it as text on the terminal when there is no display, sdl12-compat on
/// drawing it nowhere, and the game could then neither be seen nor ended.
bool shows_no_window(const char* driver)
{
    const std::string name = driver ? driver : "";
    return name == "aalib" || name == "caca" || name == "offscreen" || name == "dummy";
}

/// The start of the message of a font that cannot be loaded; its path and
/// the reason follow.
const std::string FONT_FAILURE = "Error while loading font ";

/// Why SDL_ttf could not open the font: the file system's reason when the
/// file cannot be read at all, else SDL_ttf's own.
std::string why_no_font(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::strerror(errno);
    close(fd);
    const std::string said = TTF_GetError();
    return "not a font that can be read" + (said.empty() ? std::string() : " (" + said + ")");
}

bool set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] != '\0';
}

} // namespace

Display::Display(int large_size, const std::string& font_path)
    : face_{font_path, 0}, large_size_(large_size), small_size_(large_size / 2), tiny_size_(TINY_FONT_SIZE)
{
    // A driver the player names is used as it is; otherwise a window needs
    // a display.
    const bool driver_named = set("SDL_VIDEODRIVER");
    if (!driver_named && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        fail(NO_DISPLAY);
    // The game's sound plays through SDL's audio when it starts with it.
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        std::cerr << "Init of SDL failed... disabling sound" << std::endl;
        audio_refused_ = true;
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            fail(std::string("Init of SDL without sound failed : ") + SDL_GetError());
    }
    char driver[32] = "";
    if (!driver_named && SDL_VideoDriverName(driver, sizeof driver) && shows_no_window(driver))
        fail(NO_DISPLAY);
    // Only before the first video mode does SDL tell the desktop's size.
    if (const SDL_VideoInfo* info = SDL_GetVideoInfo())
        desktop_ = {info->current_w, info->current_h};
    if (TTF_Init() != 0)
        fail(std::string("Erreur d'initialisation de TTF_Init : ") + SDL_GetError());
    // A FIFO would block the opening until it has a writer, a device may
    // never end: only a regular file is a font.
    if (const FileKind kind = file_kind(font_path); is_special(kind))
        fail(FONT_FAILURE + font_path + ": " + kind_name(kind) + ", not a regular file");
    large_font_ = open_face(large_size_);
    small_font_ = open_face(small_size_);
    tiny_font_ = open_face(tiny_size_);
    if (!large_font_ || !small_font_ || !tiny_font_)
        fail(FONT_FAILURE + font_path + ": " + why_no_font(font_path));
}

Display::~Display()
{
    if (back_buffer_)
        SDL_FreeSurface(back_buffer_);
    close_scaled_fonts();
    close_sized_fonts();
    TTF_CloseFont(large_font_);
    TTF_CloseFont(small_font_);
    TTF_CloseFont(tiny_font_);
    TTF_Quit();
    SDL_Quit();
}

void Display::open_window(const std::string& title, std::uint32_t width, std::uint32_t height, int scale)
{
    scale_ = scale < 1 ? 1 : scale;
    title_ = title;
    SDL_WM_SetCaption(title.c_str(), nullptr);
    frame_width_ = static_cast<int>(width);
    frame_height_ = static_cast<int>(height);
    screen_ = nullptr;
    if (!apply_view(scale_, fullscreen_) && !apply_view(1, false))
        fail(std::string("opening of main window failed : ") + SDL_GetError());
    fill(WINDOW_GREEN);
    flip();
}

int floored_font_size(int size, double shown_scale, int largest)
{
    if (shown_scale <= 0 || shown_scale >= 1)
        return size;
    // A hair below the quotient, so that a scale that shows a whole size
    // exactly at the least height (0.625 for 16) is not pushed to the next.
    const int needed = static_cast<int>(std::ceil(SMALLEST_SHOWN_TEXT / shown_scale - 1e-9));
    return std::max(size, std::min(needed, largest));
}

int fitting_scale(const PixelSize& desktop, int frame_width, int frame_height)
{
    if (desktop.width <= 0 || desktop.height <= 0 || frame_width <= 0 || frame_height <= 0)
        return 0;
    int scale = 1;
    while ((scale + 1) * frame_width * 10 <= desktop.width * 9 && (scale + 1) * frame_height * 10 <= desktop.height * 9)
        ++scale;
    return scale;
}

bool Display::set_view(int scale, bool fullscreen)
{
    if (scale < 1)
        return false;
    if (scale == scale_ && fullscreen == fullscreen_)
        return true;
    const int old_scale = scale_;
    const bool old_fullscreen = fullscreen_;
    if (apply_view(scale, fullscreen))
        return true;
    apply_view(old_scale, old_fullscreen);
    return false;
}

bool Display::apply_view(int scale, bool fullscreen)
{
    int width = frame_width_ * scale;
    int height = frame_height_ * scale;
    const bool on_canvas = !fullscreen && canvas_factor_ > 0;
    if (on_canvas) {
        width = int(std::lround(frame_width_ * canvas_factor_));
        height = int(std::lround(frame_height_ * canvas_factor_));
    }
    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    if (fullscreen) {
        flags |= SDL_FULLSCREEN;
        if (desktop_.width > 0 && desktop_.height > 0) {
            width = desktop_.width;
            height = desktop_.height;
        }
    }
    SDL_Surface* window = SDL_SetVideoMode(width, height, 32, flags);
    if (!window)
        return false;
    window_ = window;
    screen_ = window;
    scale_ = scale;
    fullscreen_ = fullscreen;
    // Fullscreen fills the screen's height or width, whatever the mode
    // given; a window holds the frame at its scale, a canvas at its factor.
    factor_ = fullscreen  ? std::min(double(window->w) / frame_width_, double(window->h) / frame_height_)
              : on_canvas ? canvas_factor_
                          : double(scale);
    const int width_shown = int(std::lround(frame_width_ * factor_));
    const int height_shown = int(std::lround(frame_height_ * factor_));
    offset_x_ = std::max(0, (window->w - width_shown) / 2);
    offset_y_ = std::max(0, (window->h - height_shown) / 2);
    SDL_SetClipRect(window_, nullptr);
    SDL_FillRect(window_, nullptr, SDL_MapRGB(window_->format, 0, 0, 0));
    SDL_Rect frame{Sint16(offset_x_), Sint16(offset_y_), Uint16(std::min(width_shown, window->w)),
                   Uint16(std::min(height_shown, window->h))};
    SDL_SetClipRect(window_, &frame);
    if (back_buffer_)
        SDL_FreeSurface(back_buffer_);
    back_buffer_ = make_surface(window->w, window->h);
    open_scaled_fonts();
    touched_.whole = true;
    overlay_.whole = true;
    return true;
}

bool Display::set_canvas_factor(double factor)
{
    const long width = std::lround(frame_width_ * factor);
    if (!(factor > 0) || width < 1 || width > 16384 || fullscreen_)
        return false;
    const double wanted = double(width) / frame_width_;
    if (wanted == canvas_factor_)
        return false;
    const double old = canvas_factor_;
    canvas_factor_ = wanted;
    if (apply_view(scale_, false))
        return true;
    canvas_factor_ = old;
    apply_view(scale_, false);
    return true;
}

void Display::open_scaled_fonts()
{
    close_scaled_fonts();
    if (factor_ == 1.0)
        return;
    const auto open = [this](int size) { return open_face(std::max(1, int(std::lround(size * factor_)))); };
    scaled_large_font_ = open(large_size_);
    scaled_small_font_ = open(small_size_);
    scaled_tiny_font_ = open(tiny_size_);
    // Texts at the frame's size are better than none.
    if (!scaled_large_font_ || !scaled_small_font_ || !scaled_tiny_font_)
        close_scaled_fonts();
}

void Display::close_scaled_fonts()
{
    for (TTF_Font** font : {&scaled_large_font_, &scaled_small_font_, &scaled_tiny_font_}) {
        if (*font)
            TTF_CloseFont(*font);
        *font = nullptr;
    }
}

int Display::to_window_x(double x) const
{
    return offset_x_ + int(std::floor(x * factor_ + 0.5));
}

int Display::to_window_y(double y) const
{
    return offset_y_ + int(std::floor(y * factor_ + 0.5));
}

ScreenPoint Display::to_frame(int x, int y) const
{
    // The frame pixel whose area holds the window pixel's centre.
    const auto frame_coordinate = [this](int v, int offset, int limit) {
        const double u = std::floor((double(v) + 0.5 - offset) / factor_);
        return u < 0 ? 0 : u > limit - 1 ? limit - 1 : int(u);
    };
    return {frame_coordinate(x, offset_x_, frame_width_), frame_coordinate(y, offset_y_, frame_height_)};
}

SDL_Rect Display::window_rect(int x, int y, int width, int height) const
{
    const int left = to_window_x(x), top = to_window_y(y);
    return rect_of(left, top, to_window_x(x + width) - left, to_window_y(y + height) - top);
}

void Display::Region::add(const SDL_Rect& rect)
{
    // Past a few hundred, one update of the whole window costs less.
    constexpr std::size_t MOST_RECTS = 512;
    if (whole)
        return;
    if (rects.size() >= MOST_RECTS) {
        rects.clear();
        whole = true;
        return;
    }
    rects.push_back(rect);
}

void Display::touch(SDL_Surface* target, int x, int y, int width, int height)
{
    if (target != screen_ || !target)
        return;
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(target->w, x + width), bottom = std::min(target->h, y + height);
    if (right <= left || bottom <= top)
        return;
    const SDL_Rect rect = rect_of(left, top, right - left, bottom - top);
    touched_.add(rect);
    overlay_.add(rect);
}

void Display::fill(const Colour& colour)
{
    SDL_Rect frame = window_rect(0, 0, frame_width_, frame_height_);
    fill_area(screen_, frame, mapped(screen_, colour));
    touched_.whole = true;
    overlay_.whole = true;
}

void Display::fill_rect(SDL_Surface* target, int x, int y, int width, int height, const Colour& colour)
{
    if (!target || width <= 0 || height <= 0)
        return;
    SDL_Rect rect = target == screen_ ? window_rect(x, y, width, height) : rect_of(x, y, width, height);
    if (rect.w == 0 || rect.h == 0)
        return;
    const SDL_Rect asked = rect;
    fill_area(target, rect, mapped(target, colour));
    touch(target, asked.x, asked.y, asked.w, asked.h);
}

void Display::draw_line(SDL_Surface* target, int x0, int y0, int x1, int y1, const Colour& colour)
{
    draw_dashed_line(target, x0, y0, x1, y1, colour, 0);
}

void Display::draw_segment(SDL_Surface* target, float x0, float y0, float x1, float y1, const Colour& colour)
{
    if (target == screen_ && factor_ != 1.0) {
        // A frame coordinate c is drawn at F = 1 in pixel int(c), whose
        // middle is c + 0.5 for whole coordinates, as a level's usually are.
        stroke_frame_line(target, double(x0) + 0.5, double(y0) + 0.5, double(x1) + 0.5, double(y1) + 0.5, 0, colour, 0);
        return;
    }
    draw_line(target, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1), colour);
}

void Display::draw_dashed_line(SDL_Surface* target, int x0, int y0, int x1, int y1, const Colour& colour, int dash)
{
    if (!target || target->format->BytesPerPixel != 4)
        return;
    if (target == screen_ && factor_ != 1.0) {
        // Between the middles of the two pixels, dashed along the steps a
        // pixel line would take.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        stroke_frame_line(target, x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5, steps, colour, dash);
        return;
    }
    const int dx_window = target == screen_ ? offset_x_ : 0;
    const int dy_window = target == screen_ ? offset_y_ : 0;
    x0 += dx_window;
    x1 += dx_window;
    y0 += dy_window;
    y1 += dy_window;
    {
        PixelRuns pixels(target, colour);
        if (!pixels.ready())
            return;
        const SDL_Rect& clip = target->clip_rect;
        // Step k of the line is plotted unless it falls in a gap of the dashes.
        const auto plot = [&clip, &pixels, dash](int k, int x, int y) {
            if (dash > 0 && (k - 1) / dash % 2 == 1)
                return;
            if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h)
                return;
            pixels.run(x, y, 1);
        };

        const int dx = std::abs(x1 - x0);
        const int dy = std::abs(y1 - y0);
        const int sx = x1 > x0 ? 1 : -1;
        const int sy = y1 > y0 ? 1 : -1;
        // The start point is never plotted, so polygon edges that meet at a
        // vertex plot it once. Ties do not step the minor axis.
        if (dx > dy) {
            int err = dx / 2;
            int y = y0;
            for (int k = 1; k <= dx; ++k) {
                err += dy;
                if (err > dx) {
                    y += sy;
                    err -= dx;
                }
                plot(k, x0 + k * sx, y);
            }
        } else if (y0 != y1) {
            int err = dy / 2;
            int x = x0;
            for (int k = 1; k <= dy; ++k) {
                err += dx;
                if (err > dy) {
                    x += sx;
                    err -= dy;
                }
                plot(k, x, y0 + k * sy);
            }
        }
    }
    touch_line(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5, 1.0, target);
}

void Display::touch_line(double x0, double y0, double x1, double y1, double reach, SDL_Surface* target)
{
    if (target != screen_)
        return;
    // Boxes along the line, each over a short stretch of it, rather than
    // one box that a slanted line would make as large as the window.
    constexpr double STRETCH = 64.0;
    const double length = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    const int pieces = std::max(1, int(std::ceil(length / STRETCH)));
    for (int i = 0; i < pieces; ++i) {
        const double t0 = double(i) / pieces, t1 = double(i + 1) / pieces;
        const double ax = x0 + (x1 - x0) * t0, ay = y0 + (y1 - y0) * t0;
        const double bx = x0 + (x1 - x0) * t1, by = y0 + (y1 - y0) * t1;
        const int left = int(std::floor(std::min(ax, bx) - reach));
        const int top = int(std::floor(std::min(ay, by) - reach));
        const int right = int(std::ceil(std::max(ax, bx) + reach));
        const int bottom = int(std::ceil(std::max(ay, by) + reach));
        touch(target, left, top, right - left, bottom - top);
    }
}

void Display::stroke_frame_line(SDL_Surface* target, double x0, double y0, double x1, double y1, int steps,
                                const Colour& colour, int dash)
{
    const auto window_x = [this](double x) { return offset_x_ + x * factor_; };
    const auto window_y = [this](double y) { return offset_y_ + y * factor_; };
    if (dash <= 0 || steps <= 0) {
        stroke(target, window_x(x0), window_y(y0), window_x(x1), window_y(y1), colour);
        return;
    }
    // Dash j covers steps j * dash + 1 to (j + 1) * dash, the even ones
    // drawn, as the pixel line plots them.
    for (int first = 0; first < steps; first += 2 * dash) {
        const double t0 = double(first) / steps;
        const double t1 = double(std::min(first + dash, steps)) / steps;
        stroke(target, window_x(x0 + (x1 - x0) * t0), window_y(y0 + (y1 - y0) * t0), window_x(x0 + (x1 - x0) * t1),
               window_y(y0 + (y1 - y0) * t1), colour);
    }
}

void Display::stroke(SDL_Surface* target, double x0, double y0, double x1, double y1, const Colour& colour)
{
    // A frame pixel wide, and never thinner than a pixel of the window.
    const double width = std::max(1.0, factor_);
    if (x0 == x1 || y0 == y1) {
        // Along a row or a column, as most outlines are: whole pixels, as
        // many across as the frame pixel's width rounds to, so that such
        // lines are crisp and all as wide, never blurred over two rows.
        const bool along_row = y0 == y1;
        const int across = std::max(1, int(std::lround(width)));
        const int near = int(std::lround((along_row ? y0 : x0) - across / 2.0));
        const int first = int(std::lround(std::min(along_row ? x0 : y0, along_row ? x1 : y1) - width / 2));
        const int end = int(std::lround(std::max(along_row ? x0 : y0, along_row ? x1 : y1) + width / 2));
        const SDL_Rect band =
            along_row ? rect_of(first, near, end - first, across) : rect_of(near, first, across, end - first);
        fill_area(target, band, mapped(target, colour));
        touch(target, band.x, band.y, band.w, band.h);
        return;
    }
#ifdef __EMSCRIPTEN__
    quandrel_stroke(target, x0, y0, x1, y1, width, colour.red, colour.green, colour.blue);
#else
    const Uint8 r = Uint8(colour.red), g = Uint8(colour.green), b = Uint8(colour.blue);
    // SDL_gfx's points are pixels, whose middles lie half a pixel in. The
    // stroke is a band one frame pixel wide, reaching as far past its ends
    // so that outlines meet at their corners: filled within, its outline
    // anti-aliased, which softens its edges by about half a pixel.
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double half = std::max(0.0, (width - 1.0) / 2.0);
    const double ux = length > 0 ? (x1 - x0) / length : 1.0;
    const double uy = length > 0 ? (y1 - y0) / length : 0.0;
    const double ax = x0 - 0.5 - ux * half, ay = y0 - 0.5 - uy * half;
    const double bx = x1 - 0.5 + ux * half, by = y1 - 0.5 + uy * half;
    const double nx = -uy * half, ny = ux * half;
    const auto pixel = [](double v) { return Sint16(std::clamp(std::lround(v), -32000L, 32000L)); };
    const Sint16 xs[4] = {pixel(ax + nx), pixel(bx + nx), pixel(bx - nx), pixel(ax - nx)};
    const Sint16 ys[4] = {pixel(ay + ny), pixel(by + ny), pixel(by - ny), pixel(ay - ny)};
    if (xs[0] == xs[3] && ys[0] == ys[3] && xs[1] == xs[2] && ys[1] == ys[2]) {
        aalineRGBA(target, xs[0], ys[0], xs[1], ys[1], r, g, b, 255);
    } else {
        filledPolygonRGBA(target, xs, ys, 4, r, g, b, 255);
        aapolygonRGBA(target, xs, ys, 4, r, g, b, 255);
    }
#endif
    touch_line(x0, y0, x1, y1, width / 2 + 2, target);
}

void Display::draw_text(const std::string& text, int x, int y)
{
    draw_text(text, ScreenPoint{x, y}, TextSize::LARGE);
}

void Display::draw_text_centered(const std::string& text, int x, int y)
{
    SDL_Surface* rendered = render(drawing_font(TextSize::SMALL), text);
    if (!rendered)
        return;
    blit_text(rendered, to_window_x(x) - rendered->w / 2, to_window_y(y) - rendered->h / 2);
    if (text_watch_) {
        const PixelSize extent = text_extent(text, TextSize::SMALL);
        const int points = font_size(TextSize::SMALL);
        text_watch_(ShownText{text,
                              TextSize::SMALL,
                              points,
                              points,
                              {x - extent.width / 2, y - extent.height / 2, extent.width, extent.height},
                              {0, 0, frame_width_, frame_height_},
                              missing_glyphs(text)});
    }
}

void Display::blit_text(SDL_Surface* rendered, int x, int y)
{
    blit_at(rendered, screen_, x, y);
    touch(screen_, x, y, rendered->w, rendered->h);
    SDL_FreeSurface(rendered);
}

void Display::flip()
{
    if (!window_)
        return;
    // A surface flipped between two pages takes no updates of parts.
    const bool paged = (window_->flags & SDL_HWSURFACE) && (window_->flags & SDL_DOUBLEBUF);
    if (touched_.whole || paged)
        SDL_Flip(window_);
    else if (!touched_.rects.empty())
        SDL_UpdateRects(window_, int(touched_.rects.size()), touched_.rects.data());
    touched_.clear();
}

void Display::save_screen()
{
    if (back_buffer_)
        copy_area(screen_, back_buffer_, rect_of(0, 0, screen_->w, screen_->h));
    overlay_.clear();
}

void Display::restore_screen()
{
    if (!back_buffer_)
        return;
    if (overlay_.whole) {
        copy_area(back_buffer_, screen_, rect_of(0, 0, screen_->w, screen_->h));
        touched_.whole = true;
    } else {
        for (const SDL_Rect& rect : overlay_.rects) {
            copy_area(back_buffer_, screen_, rect);
            touched_.add(rect);
        }
    }
    overlay_.clear();
}

bool Display::set_shown_scale(double scale)
{
    // The large font shows 10 pixels high down to a scale of a quarter:
    // only the others grow.
    const bool small = reopen(small_font_, small_size_, floored_font_size(large_size_ / 2, scale, SMALL_FONT_LARGEST));
    const bool tiny = reopen(tiny_font_, tiny_size_, floored_font_size(TINY_FONT_SIZE, scale, TINY_FONT_LARGEST));
    if (small || tiny)
        open_scaled_fonts();
    return small || tiny;
}

bool Display::reopen(TTF_Font*& font, int& size, int wanted)
{
    if (wanted == size)
        return false;
    TTF_Font* opened = open_face(wanted);
    if (!opened)
        return false;
    TTF_CloseFont(font);
    font = opened;
    size = wanted;
    return true;
}

int Display::font_size(TextSize size) const
{
    switch (size) {
    case TextSize::LARGE:
        return large_size_;
    case TextSize::SMALL:
        return small_size_;
    case TextSize::TINY:
        break;
    }
    return tiny_size_;
}

TTF_Font* Display::font(TextSize size) const
{
    switch (size) {
    case TextSize::LARGE:
        return large_font_;
    case TextSize::SMALL:
        return small_font_;
    case TextSize::TINY:
        break;
    }
    return tiny_font_;
}

TTF_Font* Display::drawing_font(TextSize size) const
{
    if (!scaled_large_font_)
        return font(size);
    switch (size) {
    case TextSize::LARGE:
        return scaled_large_font_;
    case TextSize::SMALL:
        return scaled_small_font_;
    case TextSize::TINY:
        break;
    }
    return scaled_tiny_font_;
}

void Display::draw_text(const std::string& text, const ScreenPoint& at, TextSize size, Anchor anchor,
                        const Colour& colour, const ScreenRect& room)
{
    const int asked = font_size(size);
    int points = asked;
    PixelSize extent = text_extent(text, size);
    ScreenPoint top_at = at;
    // Too wide for its room: the most points at which it fits, down to the
    // least a player reads, on the middle of the line it would have taken.
    if (room.width > 0 && extent.width > room.width) {
        const int least = std::max(1, int(std::ceil(asked * SMALLEST_FITTED_SHARE)));
        PixelSize fitted = extent;
        for (points = asked - 1; points >= least; --points) {
            fitted = measured(sized_font(points), text);
            if (fitted.width <= room.width)
                break;
        }
        points = std::max(points, least);
        top_at.y += (extent.height - fitted.height) / 2;
        extent = fitted;
    }
    TTF_Font* drawing = points == asked ? drawing_font(size)
                        : factor_ == 1.0 || !scaled_large_font_
                            ? sized_font(points)
                            : sized_font(std::max(1, int(std::lround(points * factor_))));
    SDL_Surface* rendered = render(drawing, text, colour);
    if (!rendered)
        return;
    const int left = to_window_x(at.x);
    const int x = anchor == Anchor::LEFT     ? left
                  : anchor == Anchor::CENTRE ? left - rendered->w / 2
                                             : left - rendered->w;
    blit_text(rendered, x, to_window_y(top_at.y));
    if (text_watch_) {
        const int frame_x = anchor == Anchor::LEFT     ? at.x
                            : anchor == Anchor::CENTRE ? at.x - extent.width / 2
                                                       : at.x - extent.width;
        const ScreenRect whole{0, 0, frame_width_, frame_height_};
        text_watch_(ShownText{text,
                              size,
                              asked,
                              points,
                              {frame_x, top_at.y, extent.width, extent.height},
                              room.width > 0 ? room : whole,
                              missing_glyphs(text)});
    }
}

PixelSize Display::text_extent(const std::string& text, TextSize size) const
{
    return measured(font(size), text);
}

std::vector<std::uint32_t> Display::missing_glyphs(const std::string& text) const
{
    std::vector<std::uint32_t> missing;
#ifdef __EMSCRIPTEN__
    // The glyphs are checked on the desktop, with the same fonts.
    (void)text;
#else
    TTF_Font* measuring = font(TextSize::SMALL);
    const std::string shown = writable(measuring, text);
    for (const std::uint32_t point : code_points(shown)) {
        if (point < 0x20)
            continue;
        // SDL_ttf 2.0 writes the basic plane alone.
        if (point > 0xffff || !TTF_GlyphIsProvided(measuring, Uint16(point)))
            missing.push_back(point);
    }
#endif
    return missing;
}

TTF_Font* Display::open_face(int points) const
{
#ifdef __EMSCRIPTEN__
    return TTF_OpenFont(face_.path.c_str(), points);
#else
    return face_.index == 0 ? TTF_OpenFont(face_.path.c_str(), points)
                            : TTF_OpenFontIndex(face_.path.c_str(), points, face_.index);
#endif
}

TTF_Font* Display::sized_font(int points) const
{
    const auto found = sized_fonts_.find(points);
    if (found != sized_fonts_.end())
        return found->second;
    TTF_Font* opened = open_face(points);
    if (opened)
        sized_fonts_[points] = opened;
    return opened;
}

void Display::close_sized_fonts()
{
    for (const auto& [points, font] : sized_fonts_)
        TTF_CloseFont(font);
    sized_fonts_.clear();
}

bool Display::use_face(const FontFace& face)
{
    if (is_special(file_kind(face.path)))
        return false;
    const FontFace old = face_;
    face_ = face;
    TTF_Font* large = open_face(large_size_);
    TTF_Font* small = open_face(small_size_);
    TTF_Font* tiny = open_face(tiny_size_);
    if (!large || !small || !tiny) {
        for (TTF_Font* opened : {large, small, tiny}) {
            if (opened)
                TTF_CloseFont(opened);
        }
        face_ = old;
        return false;
    }
    close_sized_fonts();
    TTF_CloseFont(large_font_);
    TTF_CloseFont(small_font_);
    TTF_CloseFont(tiny_font_);
    large_font_ = large;
    small_font_ = small;
    tiny_font_ = tiny;
    open_scaled_fonts();
    touched_.whole = true;
    return true;
}

void Display::fill_polygon(SDL_Surface* target, const std::vector<std::pair<float, float>>& points,
                           const Colour& colour)
{
    if (!target || points.size() < 3 || target->format->BytesPerPixel != 4)
        return;
    const bool scaled = target == screen_ && (factor_ != 1.0 || offset_x_ != 0 || offset_y_ != 0);
    std::vector<std::pair<float, float>> shown;
    if (scaled) {
        shown.reserve(points.size());
        for (const auto& p : points)
            shown.emplace_back(float(offset_x_ + p.first * factor_), float(offset_y_ + p.second * factor_));
    }
    const std::vector<std::pair<float, float>>& corners = scaled ? shown : points;
    float top = corners[0].second, bottom = top, left = corners[0].first, right = left;
    for (const auto& p : corners) {
        top = std::min(top, p.second);
        bottom = std::max(bottom, p.second);
        left = std::min(left, p.first);
        right = std::max(right, p.first);
    }
#ifdef __EMSCRIPTEN__
    if (target == screen_ && factor_ != 1.0) {
        // The canvas fills the path itself, its edges anti-aliased.
        std::vector<double> xs, ys;
        for (const auto& p : corners) {
            xs.push_back(p.first);
            ys.push_back(p.second);
        }
        quandrel_fill_path(target, xs.data(), ys.data(), int(corners.size()), colour.red, colour.green, colour.blue);
        touch(target, int(std::floor(left)) - 1, int(std::floor(top)) - 1, int(std::ceil(right - left)) + 3,
              int(std::ceil(bottom - top)) + 3);
        return;
    }
#endif
    {
        PixelRuns pixels(target, colour);
        if (!pixels.ready())
            return;
        const SDL_Rect& clip = target->clip_rect;
        const int first_row = std::max(int(clip.y), int(std::ceil(top - 0.5f)));
        const int last_row = std::min(clip.y + clip.h - 1, int(std::floor(bottom - 0.5f)));
        std::vector<float> crossings;
        for (int row = first_row; row <= last_row; ++row) {
            // The row's pixel centres lie at y = row + 0.5.
            const float y = float(row) + 0.5f;
            crossings.clear();
            for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const auto& a = corners[i];
                const auto& b = corners[j];
                if ((a.second > y) != (b.second > y))
                    crossings.push_back(a.first + (y - a.second) * (b.first - a.first) / (b.second - a.second));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const int from = std::max(int(clip.x), int(std::ceil(crossings[k] - 0.5f)));
                const int to = std::min(clip.x + clip.w - 1, int(std::floor(crossings[k + 1] - 0.5f)));
                if (to >= from)
                    pixels.run(from, row, to - from + 1);
            }
        }
    }
#ifndef __EMSCRIPTEN__
    if (target == screen_ && factor_ != 1.0) {
        // Its edges softened as the strokes are.
        std::vector<Sint16> xs, ys;
        for (const auto& p : corners) {
            xs.push_back(Sint16(std::lround(p.first - 0.5f)));
            ys.push_back(Sint16(std::lround(p.second - 0.5f)));
        }
        aapolygonRGBA(target, xs.data(), ys.data(), int(corners.size()), Uint8(colour.red), Uint8(colour.green),
                      Uint8(colour.blue), 255);
    }
#endif
    touch(target, int(std::floor(left)) - 1, int(std::floor(top)) - 1, int(std::ceil(right - left)) + 3,
          int(std::ceil(bottom - top)) + 3);
}

void Display::frame_rect(SDL_Surface* target, const ScreenRect& rect, int thickness, const Colour& colour)
{
    fill_rect(target, rect.x, rect.y, rect.width, thickness, colour);
    fill_rect(target, rect.x, rect.y + rect.height - thickness, rect.width, thickness, colour);
    fill_rect(target, rect.x, rect.y, thickness, rect.height, colour);
    fill_rect(target, rect.x + rect.width - thickness, rect.y, thickness, rect.height, colour);
}
