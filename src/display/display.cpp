#include "display/display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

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

Display::Display(int font_size, const std::string& font_path)
{
    // Sound is never used; asking for it only decides which attempt works.
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        std::cerr << "Init of SDL failed... disabling sound" << std::endl;
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            fail(std::string("Init of SDL without sound failed : ") + SDL_GetError());
    }
    if (TTF_Init() != 0)
        fail(std::string("Erreur d'initialisation de TTF_Init : ") + SDL_GetError());
    large_font_ = TTF_OpenFont(font_path.c_str(), font_size);
    small_font_ = TTF_OpenFont(font_path.c_str(), font_size / 2);
    tiny_font_ = TTF_OpenFont(font_path.c_str(), TINY_FONT_SIZE);
    if (!large_font_ || !small_font_ || !tiny_font_)
        fail("Error while loading font");
}

Display::~Display()
{
    if (back_buffer_)
        SDL_FreeSurface(back_buffer_);
    TTF_CloseFont(large_font_);
    TTF_CloseFont(small_font_);
    TTF_CloseFont(tiny_font_);
    TTF_Quit();
    SDL_Quit();
}

void Display::open_window(const std::string& title, std::uint32_t width, std::uint32_t height)
{
    SDL_WM_SetCaption(title.c_str(), nullptr);
    screen_ = SDL_SetVideoMode(static_cast<int>(width), static_cast<int>(height), 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (!screen_)
        fail(std::string("opening of main window failed : ") + SDL_GetError());
    if (back_buffer_)
        SDL_FreeSurface(back_buffer_);
    back_buffer_ = make_surface(static_cast<int>(width), static_cast<int>(height));
    fill(WINDOW_GREEN);
    flip();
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
    if (!target || target->format->BytesPerPixel != 4)
        return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return;
    // Written as is, without mapping: the layout of SDL's default 32-bit
    // surfaces, red in bits 16 to 23.
    const Uint32 pixel = (Uint32(colour.red) << 16) + (Uint32(colour.green) << 8) + Uint32(colour.blue);
    const auto plot = [target, pixel](int x, int y) {
        if (x < 0 || y < 0 || x >= target->w || y >= target->h)
            return;
        Uint8* row = static_cast<Uint8*>(target->pixels) + y * target->pitch;
        std::memcpy(row + x * 4, &pixel, 4);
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
            plot(x0 + k * sx, y);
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
            plot(x, y0 + k * sy);
        }
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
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
    SDL_Flip(screen_);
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
    const int x = anchor == Anchor::LEFT ? at.x : anchor == Anchor::CENTRE ? at.x - rendered->w / 2 : at.x - rendered->w;
    blit_at(rendered, screen_, x, at.y);
    SDL_FreeSurface(rendered);
}

TextExtent Display::text_extent(const std::string& text, TextSize size) const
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
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return;
    const Uint32 pixel = mapped(target, colour);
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
            Uint8* line = static_cast<Uint8*>(target->pixels) + row * target->pitch;
            for (int x = from; x <= to; ++x)
                std::memcpy(line + x * 4, &pixel, 4);
        }
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
}

void Display::frame_rect(SDL_Surface* target, const ScreenRect& rect, int thickness, const Colour& colour)
{
    fill_rect(target, rect.x, rect.y, rect.width, thickness, colour);
    fill_rect(target, rect.x, rect.y + rect.height - thickness, rect.width, thickness, colour);
    fill_rect(target, rect.x, rect.y, thickness, rect.height, colour);
    fill_rect(target, rect.x + rect.width - thickness, rect.y, thickness, rect.height, colour);
}
