// Reads back what the X server shows in one window, so that the end-to-end
// test can look at the real game: the colour of single pixels, the number of
// dark pixels in a rectangle (where text must or must not be) and the size of
// the window. All answers come from one XGetImage, so they describe one
// moment even while the game keeps drawing.
//
// Usage: window_pixels WINDOW QUERY...
//   X,Y          prints "X,Y RRGGBB", the pixel's colour in hexadecimal
//   X0,Y0:X1,Y1  prints "X0,Y0:X1,Y1 N", N the dark pixels of the rectangle
//                (both corners included)
//   size         prints "size WIDTHxHEIGHT"
//   text:X,Y,POINTS,ANCHOR:TEXT
//                prints the query and "yes" when the window shows the text in
//                black in the font of QUANDREL_FONT at that size, its box's
//                top at Y and its left edge, middle or right edge (ANCHOR l,
//                c or r) at X, as the game writes it; "no" otherwise
//   png:FILE     writes the whole window to FILE as a PNG picture
//   marks:RRGGBB[:SIDE] prints the query and the centre X,Y of every mark
//                of that colour, a square outline SIDE pixels wide (7 when
//                not given) as the game marks the ends of a line, in
//                reading order
// Coordinates are window pixels. The display is the one named by DISPLAY.
// Exit status 0; 1 with a message on standard error when the display, the
// window or a query is wrong.

#include <SDL_ttf.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

/// A pixel is dark when no component reaches this: the core of black text,
/// whether it is drawn on white or on grey, but not its anti-aliased fringe.
constexpr unsigned DARK_LIMIT = 100;

struct Colour {
    unsigned red;
    unsigned green;
    unsigned blue;
};

/// One channel of a true-colour pixel, scaled to 0..255 whatever its width.
unsigned channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long maximum = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / maximum);
}

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "window_pixels: %s\n", message.c_str());
    std::exit(1);
}

// Xlib's default handler would end the program with a less useful text; a
// window that vanished between two polls must read as a plain failure.
int report_x_error(Display* display, XErrorEvent* error)
{
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "window_pixels: X error: %s (request %d)\n", text, error->request_code);
    std::exit(1);
}

class WindowImage {
public:
    WindowImage(Display* display, Window window)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            fail("cannot read the window's attributes");
        if (attributes.map_state != IsViewable)
            fail("the window is not viewable");
        width_ = attributes.width;
        height_ = attributes.height;
        red_mask_ = attributes.visual->red_mask;
        green_mask_ = attributes.visual->green_mask;
        blue_mask_ = attributes.visual->blue_mask;
        image_ = XGetImage(display, window, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                           AllPlanes, ZPixmap);
        if (!image_)
            fail("XGetImage failed");
    }
    ~WindowImage() { XDestroyImage(image_); }
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    /// The colour at (x, y), which must lie inside the window.
    Colour at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            fail("pixel " + std::to_string(x) + "," + std::to_string(y) + " lies outside the window");
        const unsigned long pixel = XGetPixel(image_, x, y);
        return {channel(pixel, red_mask_), channel(pixel, green_mask_), channel(pixel, blue_mask_)};
    }

private:
    XImage* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    unsigned long red_mask_ = 0;
    unsigned long green_mask_ = 0;
    unsigned long blue_mask_ = 0;
};

bool is_dark(const Colour& colour)
{
    return colour.red < DARK_LIMIT && colour.green < DARK_LIMIT && colour.blue < DARK_LIMIT;
}

void put_u32(std::string& out, unsigned long value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void put_chunk(std::string& out, const char* type, const std::string& data)
{
    put_u32(out, data.size());
    const std::string body = std::string(type, 4) + data;
    out += body;
    put_u32(out, crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

/// The window as an 8-bit RGB PNG: every row unfiltered, then deflated.
void write_png(const WindowImage& image, const std::string& path)
{
    std::string rows;
    for (int y = 0; y < image.height(); ++y) {
        rows += '\0';
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = image.at(x, y);
            rows += static_cast<char>(c.red);
            rows += static_cast<char>(c.green);
            rows += static_cast<char>(c.blue);
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
                  static_cast<uLong>(rows.size()), 9) != Z_OK)
        fail("cannot compress the picture");
    packed.resize(packed_size);

    std::string header;
    put_u32(header, static_cast<unsigned long>(image.width()));
    put_u32(header, static_cast<unsigned long>(image.height()));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", "");

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(png.data(), 1, png.size(), file) != png.size() || std::fclose(file) != 0)
        fail("cannot write " + path);
}

/// Whether the window shows the text: every fully opaque pixel of its
/// glyphs is dark there, and every fully transparent one is not.
bool text_shown(const WindowImage& image, int x, int y, int points, char anchor, const std::string& text)
{
    const char* font_path = std::getenv("QUANDREL_FONT");
    if (!font_path)
        fail("a text query needs QUANDREL_FONT");
    if (!TTF_WasInit() && TTF_Init() != 0)
        fail("cannot start SDL_ttf");
    TTF_Font* font = TTF_OpenFont(font_path, points);
    if (!font)
        fail(std::string("cannot open the font ") + font_path);
    const SDL_Color black = {0, 0, 0, 0};
    SDL_Surface* glyphs = TTF_RenderText_Blended(font, text.c_str(), black);
    TTF_CloseFont(font);
    if (!glyphs)
        return false;
    const int left = anchor == 'l' ? x : anchor == 'c' ? x - glyphs->w / 2 : x - glyphs->w;
    bool shown = true;
    for (int row = 0; row < glyphs->h && shown; ++row) {
        for (int column = 0; column < glyphs->w && shown; ++column) {
            Uint32 value = 0;
            std::memcpy(&value, static_cast<Uint8*>(glyphs->pixels) + row * glyphs->pitch + column * 4, 4);
            Uint8 r, g, b, a;
            SDL_GetRGBA(value, glyphs->format, &r, &g, &b, &a);
            if (a != 0 && a != 255)
                continue;
            const bool dark = is_dark(image.at(left + column, y + row));
            shown = (a == 255) == dark;
        }
    }
    SDL_FreeSurface(glyphs);
    return shown;
}

bool has_colour(const WindowImage& image, int x, int y, unsigned rgb)
{
    const Colour c = image.at(x, y);
    return ((c.red << 16) | (c.green << 8) | c.blue) == rgb;
}

/// The centres of the marks of the colour: every pixel of the outline of
/// the 7 by 7 square around it has the colour, and its inside not all.
std::string marks_of(const WindowImage& image, unsigned rgb, int side)
{
    const int REACH = (side - 1) / 2;
    std::string found;
    for (int y = REACH; y + REACH < image.height(); ++y) {
        for (int x = REACH; x + REACH < image.width(); ++x) {
            bool outline = true;
            for (int k = -REACH; k <= REACH && outline; ++k)
                outline = has_colour(image, x + k, y - REACH, rgb) && has_colour(image, x + k, y + REACH, rgb) &&
                          has_colour(image, x - REACH, y + k, rgb) && has_colour(image, x + REACH, y + k, rgb);
            if (outline && !has_colour(image, x - 1, y - 1, rgb))
                found += " " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return found;
}

/// Answers one query, or fails when it is not one of its forms.
void answer(const WindowImage& image, const std::string& query)
{
    if (query.compare(0, 6, "marks:") == 0) {
        char* end = nullptr;
        const unsigned long rgb = std::strtoul(query.c_str() + 6, &end, 16);
        long side = 7;
        if (end == query.c_str() + 12 && *end == ':')
            side = std::strtol(end + 1, &end, 10);
        if (query.size() < 12 || *end != '\0' || side < 3 || side % 2 == 0)
            fail("cannot read the marks query \"" + query + "\"");
        std::printf("%s%s\n", query.c_str(), marks_of(image, static_cast<unsigned>(rgb), int(side)).c_str());
        return;
    }
    if (query.compare(0, 5, "text:") == 0) {
        int x = 0, y = 0, points = 0, used = 0;
        char anchor = 0;
        if (std::sscanf(query.c_str() + 5, "%d,%d,%d,%c:%n", &x, &y, &points, &anchor, &used) != 4 || used == 0 ||
            (anchor != 'l' && anchor != 'c' && anchor != 'r'))
            fail("cannot read the text query \"" + query + "\"");
        const bool shown = text_shown(image, x, y, points, anchor, query.substr(5 + std::size_t(used)));
        std::printf("%s %s\n", query.c_str(), shown ? "yes" : "no");
        return;
    }
    if (query.compare(0, 4, "png:") == 0) {
        write_png(image, query.substr(4));
        std::printf("%s\n", query.c_str());
        return;
    }
    if (query == "size") {
        std::printf("size %dx%d\n", image.width(), image.height());
        return;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, used = 0;
    if (std::sscanf(query.c_str(), "%d,%d:%d,%d%n", &x0, &y0, &x1, &y1, &used) == 4 &&
        used == static_cast<int>(query.size())) {
        if (x1 < x0 || y1 < y0)
            fail("rectangle " + query + " has its corners the wrong way round");
        int dark = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                dark += is_dark(image.at(x, y)) ? 1 : 0;
        std::printf("%s %d\n", query.c_str(), dark);
        return;
    }
    used = 0;
    if (std::sscanf(query.c_str(), "%d,%d%n", &x0, &y0, &used) == 2 && used == static_cast<int>(query.size())) {
        const Colour colour = image.at(x0, y0);
        std::printf("%s %02x%02x%02x\n", query.c_str(), colour.red, colour.green, colour.blue);
        return;
    }
    fail("cannot read the query \"" + query + "\"");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        fail("usage: window_pixels WINDOW QUERY...");
    char* end = nullptr;
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    if (*argv[1] == '\0' || *end != '\0')
        fail(std::string("not a window id: ") + argv[1]);

    XSetErrorHandler(report_x_error);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the display");
    {
        const WindowImage image(display, static_cast<Window>(window));
        const std::vector<std::string> queries(argv + 2, argv + argc);
        for (const std::string& query : queries)
            answer(image, query);
    }
    XCloseDisplay(display);
    return 0;
}
