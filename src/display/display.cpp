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

void blit_at(SDL_Surface* source, SDL_Surface* target, int x, int y)
{
    SDL_Rect where;
    where.x = static_cast<Sint16>(x);
    where.y = static_cast<Sint16>(y);
    where.w = 0;
    where.h = 0;
    SDL_BlitSurface(source, nullptr, target, &where);
}

/// The text rendered in the colour, or null when there is nothing to render.
SDL_Surface* render(TTF_Font* font, const std::string& text, const Colour& colour = BLACK)
{
    const SDL_Color ink = {static_cast<Uint8>(colour.red), static_cast<Uint8>(colour.green),
                           static_cast<Uint8>(colour.blue), 0};
    return TTF_RenderText_Blended(font, text.c_str(), ink);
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
    : font_path_(font_path), large_size_(large_size), small_size_(large_size / 2), tiny_size_(TINY_FONT_SIZE)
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
    large_font_ = TTF_OpenFont(font_path.c_str(), large_size_);
    small_font_ = TTF_OpenFont(font_path.c_str(), small_size_);
    tiny_font_ = TTF_OpenFont(font_path.c_str(), tiny_size_);
    if (!large_font_ || !small_font_ || !tiny_font_)
        fail(FONT_FAILURE + font_path + ": " + why_no_font(font_path));
}

Display::~Display()
{
    if (back_buffer_)
        SDL_FreeSurface(back_buffer_);
    if (frame_)
        SDL_FreeSurface(frame_);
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
    // A frame of another size starts afresh.
    if (frame_) {
        SDL_FreeSurface(frame_);
        frame_ = nullptr;
    }
    screen_ = nullptr;
    if (!apply_view(scale_, fullscreen_) && !apply_view(1, false))
        fail(std::string("opening of main window failed : ") + SDL_GetError());
    if (back_buffer_)
        SDL_FreeSurface(back_buffer_);
    back_buffer_ = make_surface(frame_width_, frame_height_);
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

int Display::fullscreen_scale(int frame_width, int frame_height) const
{
    int scale = 1;
    while (frame_width > 0 && frame_height > 0 && (scale + 1) * frame_width <= desktop_.width &&
           (scale + 1) * frame_height <= desktop_.height)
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
    if (apply_view(scale, fullscreen)) {
        flip();
        return true;
    }
    apply_view(old_scale, old_fullscreen);
    flip();
    return false;
}

bool Display::apply_view(int scale, bool fullscreen)
{
    int width = frame_width_ * scale;
    int height = frame_height_ * scale;
    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    if (fullscreen && desktop_.width >= frame_width_ * scale && desktop_.height >= frame_height_ * scale) {
        width = desktop_.width;
        height = desktop_.height;
    }
    if (fullscreen)
        flags |= SDL_FULLSCREEN;
    const bool direct = scale == 1 && width == frame_width_ && height == frame_height_;
    // The frame's picture outlives the window it was drawn in: it moves to
    // a surface of its own before the mode changes, and back when the
    // window becomes the frame again.
    if (!direct && !frame_) {
        frame_ = make_surface(frame_width_, frame_height_);
        if (!frame_)
            return false;
        if (screen_)
            SDL_BlitSurface(screen_, nullptr, frame_, nullptr);
    }
    SDL_Surface* window = SDL_SetVideoMode(width, height, 32, flags);
    if (!window)
        return false;
    window_ = window;
    scale_ = scale;
    fullscreen_ = fullscreen;
    offset_x_ = (width - frame_width_ * scale) / 2;
    offset_y_ = (height - frame_height_ * scale) / 2;
    if (direct) {
        if (frame_) {
            SDL_BlitSurface(frame_, nullptr, window_, nullptr);
            SDL_FreeSurface(frame_);
            frame_ = nullptr;
        }
        screen_ = window_;
    } else {
        screen_ = frame_;
        SDL_FillRect(window_, nullptr, SDL_MapRGB(window_->format, 0, 0, 0));
    }
    return true;
}

ScreenPoint Display::to_frame(int x, int y) const
{
    const auto clamp = [](int v, int low, int high) { return v < low ? low : v > high ? high : v; };
    return {clamp((x - offset_x_) / scale_, 0, frame_width_ - 1),
            clamp((y - offset_y_) / scale_, 0, frame_height_ - 1)};
}

void Display::present_scaled()
{
    const bool same_layout = window_->format->BytesPerPixel == 4 && window_->format->Rmask == frame_->format->Rmask &&
                             window_->format->Gmask == frame_->format->Gmask &&
                             window_->format->Bmask == frame_->format->Bmask;
    if (!same_layout) {
        // Rare windows of another pixel layout: a converting blit of the
        // frame, unscaled, centred, rather than nothing.
        SDL_Rect where{Sint16(offset_x_), Sint16(offset_y_), 0, 0};
        SDL_BlitSurface(frame_, nullptr, window_, &where);
        return;
    }
    if (SDL_MUSTLOCK(window_) && SDL_LockSurface(window_) != 0)
        return;
    const int scale = scale_;
    const std::size_t row_bytes = std::size_t(frame_width_) * std::size_t(scale) * 4;
    for (int y = 0; y < frame_height_; ++y) {
        const Uint32* source =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame_->pixels) + y * frame_->pitch);
        Uint8* first = static_cast<Uint8*>(window_->pixels) + (offset_y_ + y * scale) * window_->pitch + offset_x_ * 4;
        Uint32* target = reinterpret_cast<Uint32*>(first);
        // Each pixel widened to a run of the scale, then the row repeated.
        for (int x = 0; x < frame_width_; ++x) {
            for (int k = 0; k < scale; ++k)
                *target++ = source[x];
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(first + k * window_->pitch, first, row_bytes);
    }
    if (SDL_MUSTLOCK(window_))
        SDL_UnlockSurface(window_);
}

void Display::fill(const Colour& colour)
{
    SDL_FillRect(screen_, nullptr, mapped(screen_, colour));
}

void Display::fill_rect(SDL_Surface* target, int x, int y, int width, int height, const Colour& colour)
{
    if (width <= 0 || height <= 0)
        return;
    SDL_Surface* rectangle = make_surface(width, height);
    if (!rectangle)
        return;
    SDL_FillRect(rectangle, nullptr, mapped(screen_, colour));
    blit_at(rectangle, target, x, y);
    SDL_FreeSurface(rectangle);
}

void Display::draw_line(SDL_Surface* target, int x0, int y0, int x1, int y1, const Colour& colour)
{
    draw_dashed_line(target, x0, y0, x1, y1, colour, 0);
}

void Display::draw_dashed_line(SDL_Surface* target, int x0, int y0, int x1, int y1, const Colour& colour, int dash)
{
    if (!target || target->format->BytesPerPixel != 4)
        return;
    PixelRuns pixels(target, colour);
    if (!pixels.ready())
        return;
    // Step k of the line is plotted unless it falls in a gap of the dashes.
    const auto plot = [target, &pixels, dash](int k, int x, int y) {
        if (dash > 0 && (k - 1) / dash % 2 == 1)
            return;
        if (x < 0 || y < 0 || x >= target->w || y >= target->h)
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

void Display::draw_text(const std::string& text, int x, int y)
{
    SDL_Surface* rendered = render(large_font_, text);
    if (!rendered)
        return;
    blit_at(rendered, screen_, x, y);
    SDL_FreeSurface(rendered);
}

void Display::draw_text_centered(const std::string& text, int x, int y)
{
    SDL_Surface* rendered = render(small_font_, text);
    if (!rendered)
        return;
    blit_at(rendered, screen_, x - rendered->w / 2, y - rendered->h / 2);
    SDL_FreeSurface(rendered);
}

void Display::flip()
{
    if (screen_ != window_ && frame_)
        present_scaled();
    SDL_Flip(window_);
}

void Display::save_screen()
{
    if (back_buffer_)
        SDL_BlitSurface(screen_, nullptr, back_buffer_, nullptr);
}

void Display::restore_screen()
{
    if (back_buffer_)
        SDL_BlitSurface(back_buffer_, nullptr, screen_, nullptr);
}

bool Display::set_shown_scale(double scale)
{
    // The large font shows 10 pixels high down to a scale of a quarter:
    // only the others grow.
    const bool small = reopen(small_font_, small_size_, floored_font_size(large_size_ / 2, scale, SMALL_FONT_LARGEST));
    const bool tiny = reopen(tiny_font_, tiny_size_, floored_font_size(TINY_FONT_SIZE, scale, TINY_FONT_LARGEST));
    return small || tiny;
}

bool Display::reopen(TTF_Font*& font, int& size, int wanted)
{
    if (wanted == size)
        return false;
    TTF_Font* opened = TTF_OpenFont(font_path_.c_str(), wanted);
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

void Display::draw_text(const std::string& text, const ScreenPoint& at, TextSize size, Anchor anchor,
                        const Colour& colour)
{
    SDL_Surface* rendered = render(font(size), text, colour);
    if (!rendered)
        return;
    const int x = anchor == Anchor::LEFT     ? at.x
                  : anchor == Anchor::CENTRE ? at.x - rendered->w / 2
                                             : at.x - rendered->w;
    blit_at(rendered, screen_, x, at.y);
    SDL_FreeSurface(rendered);
}

PixelSize Display::text_extent(const std::string& text, TextSize size) const
{
    int width = 0, height = 0;
    if (text.empty() || TTF_SizeText(font(size), text.c_str(), &width, &height) != 0)
        return {0, 0};
    return {width, height};
}

void Display::fill_polygon(SDL_Surface* target, const std::vector<std::pair<float, float>>& points,
                           const Colour& colour)
{
    if (!target || points.size() < 3 || target->format->BytesPerPixel != 4)
        return;
    PixelRuns pixels(target, colour);
    if (!pixels.ready())
        return;
    float top = points[0].second, bottom = top;
    for (const auto& p : points) {
        top = std::min(top, p.second);
        bottom = std::max(bottom, p.second);
    }
    const int first_row = std::max(0, int(std::ceil(top - 0.5f)));
    const int last_row = std::min(target->h - 1, int(std::floor(bottom - 0.5f)));
    std::vector<float> crossings;
    for (int row = first_row; row <= last_row; ++row) {
        // The row's pixel centres lie at y = row + 0.5.
        const float y = float(row) + 0.5f;
        crossings.clear();
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto& a = points[i];
            const auto& b = points[j];
            if ((a.second > y) != (b.second > y))
                crossings.push_back(a.first + (y - a.second) * (b.first - a.first) / (b.second - a.second));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const int from = std::max(0, int(std::ceil(crossings[k] - 0.5f)));
            const int to = std::min(target->w - 1, int(std::floor(crossings[k + 1] - 0.5f)));
            if (to >= from)
                pixels.run(from, row, to - from + 1);
        }
    }
}

void Display::frame_rect(SDL_Surface* target, const ScreenRect& rect, int thickness, const Colour& colour)
{
    fill_rect(target, rect.x, rect.y, rect.width, thickness, colour);
    fill_rect(target, rect.x, rect.y + rect.height - thickness, rect.width, thickness, colour);
    fill_rect(target, rect.x, rect.y, thickness, rect.height, colour);
    fill_rect(target, rect.x + rect.width - thickness, rect.y, thickness, rect.height, colour);
}
