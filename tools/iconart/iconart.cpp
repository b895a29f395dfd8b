// Draws the three programs' icons and writes them as .ico files with a
// 48 x 48 and a 32 x 32 image each, 32 bits per pixel with alpha, each
// stored as a PNG, as Windows reads them since Vista: a tenth of the bytes
// of a bitmap, which every program carries in its resources.
// Usage: iconart <repository root>
//
// Shapes are signed distance functions in a 0..1 square; each pixel takes
// 8 x 8 samples, so edges are anti-aliased at both sizes from one drawing.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

struct Colour {
    float r, g, b, a;
};

constexpr Colour Rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

using Distance = std::function<float(float x, float y)>;

// Premultiplied RGBA, composited layer by layer with "over".
class Canvas {
public:
    explicit Canvas(int size) : size_(size), pixels_(size * size, Colour{0, 0, 0, 0}) {}

    // Fills the inside of the shape (distance <= 0).
    void Fill(const Distance& shape, Colour colour) {
        // Each pixel is sampled on an 8 x 8 grid at sub-cell centres, and its coverage is the
        // share of samples with distance <= 0. For example, at size 48 the first sample of pixel 0
        // lies at x = 0.0625 / 48, and a pixel cut in half by an edge gets about 32 / 64 = 0.5
        // coverage.
        constexpr int kSamples = 8;
        for (int py = 0; py < size_; ++py) {
            for (int px = 0; px < size_; ++px) {
                int inside = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        float x = (px + (sx + 0.5f) / kSamples) / size_;
                        float y = (py + (sy + 0.5f) / kSamples) / size_;
                        if (shape(x, y) <= 0) ++inside;
                    }
                }
                Blend(px, py, colour, float(inside) / (kSamples * kSamples));
            }
        }
    }

    // A soft shadow: coverage falls off over `softness` outside the shape.
    void Shadow(const Distance& shape, Colour colour, float softness) {
        // Takes one sample at the pixel centre. Coverage is 0.5 at d = 0, reaches 1 at d =
        // -softness/2 and 0 at d = +softness/2, and is then squared. With softness 0.05, d =
        // 0.0125 gives 0.25, squared to 0.0625, so the shadow thins quickly away from the shape.
        for (int py = 0; py < size_; ++py) {
            for (int px = 0; px < size_; ++px) {
                float d = shape((px + 0.5f) / size_, (py + 0.5f) / size_);
                float coverage = std::clamp(0.5f - d / softness, 0.0f, 1.0f);
                Blend(px, py, colour, coverage * coverage);
            }
        }
    }

    int Size() const { return size_; }
    // Returns the premultiplied pixel stored row-major; x and y must be in 0..Size()-1.
    const Colour& At(int x, int y) const { return pixels_[y * size_ + x]; }

private:
    // Performs "over" onto a premultiplied destination using the straight-alpha source colour
    // scaled by coverage. For example, red at a = 0.5 over opaque white gives r = 1, g = b = 0.5
    // and alpha 1. A zero or negative alpha leaves the pixel untouched.
    void Blend(int x, int y, Colour c, float coverage) {
        float a = c.a * coverage;
        if (a <= 0) return;
        Colour& p = pixels_[y * size_ + x];
        p.r = c.r * a + p.r * (1 - a);
        p.g = c.g * a + p.g * (1 - a);
        p.b = c.b * a + p.b * (1 - a);
        p.a = a + p.a * (1 - a);
    }

    int size_;
    std::vector<Colour> pixels_;
};

// --- shapes -------------------------------------------------------------

Distance RoundedBox(float cx, float cy, float halfWidth, float halfHeight, float radius,
                    float degrees = 0) {
    // Rotates the point into the box's own frame, shrinks the half extents by the radius, and then
    // adds the radius back as rounding. For example, an unrotated box with centre 0.5, halfWidth
    // 0.2 and radius 0 gives, at (0.8, 0.5), lx = 0.1 and ly = -0.2, so the distance is 0.1.
    // Points inside take the largest negative axis gap.
    float angle = degrees * 3.14159265f / 180.0f;
    float c = std::cos(angle), s = std::sin(angle);
    return [=](float x, float y) {
        float dx = x - cx, dy = y - cy;
        // Projects the offset onto the box axis (c, s) and its normal, the same rotation that
        // place in DrawCard applies in reverse.
        float lx = std::fabs(c * dx + s * dy) - (halfWidth - radius);
        float ly = std::fabs(-s * dx + c * dy) - (halfHeight - radius);
        float outside = std::hypot(std::max(lx, 0.0f), std::max(ly, 0.0f));
        return outside + std::min(std::max(lx, ly), 0.0f) - radius;
    };
}

Distance Circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Distance Ring(float cx, float cy, float radius, float halfThickness) {
    return [=](float x, float y) {
        return std::fabs(std::hypot(x - cx, y - cy) - radius) - halfThickness;
    };
}

// Clamping the projection t to 0..1 makes the ends round: points beyond an end measure to that end
// point.
Distance Capsule(float x0, float y0, float x1, float y1, float radius) {
    return [=](float x, float y) {
        float vx = x1 - x0, vy = y1 - y0;
        float t = std::clamp(((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
        return std::hypot(x - x0 - t * vx, y - y0 - t * vy) - radius;
    };
}

// Convex polygon, points counter-clockwise or clockwise alike.
Distance Polygon(std::vector<std::array<float, 2>> points) {
    // The sign comes from an even-odd ray-crossing count and the size from the nearest edge, so
    // vertex order does not matter. j trails i and starts at the last vertex, so the closing edge
    // is included. The points are captured by value, so the shape owns them.
    return [points](float x, float y) {
        bool inside = false;
        float nearest = 1e9f;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            auto [xi, yi] = points[i];
            auto [xj, yj] = points[j];
            // The half-open test (yi > y) != (yj > y) counts a vertex on the ray once and
            // guarantees yj != yi before dividing.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
            float vx = xj - xi, vy = yj - yi;
            float t = std::clamp(((x - xi) * vx + (y - yi) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            nearest = std::min(nearest, std::hypot(x - xi - t * vx, y - yi - t * vy));
        }
        return inside ? -nearest : nearest;
    };
}

// The maximum is <= 0 only where both shapes are inside. It clips the header band to the card face
// and the lens highlight to the lens.
Distance Intersect(Distance a, Distance b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// Samples the shape at the point minus the offset, so positive dx and dy move it right and down;
// shadows use (0.015, 0.03).
Distance Translate(Distance a, float dx, float dy) {
    return [=](float x, float y) { return a(x - dx, y - dy); };
}

// --- the card every icon shows ------------------------------------------

struct CardStyle {
    Colour band;  // header strip and grid accents
    // Callers brace-initialise only band, as in {Rgb(38, 110, 200)}, so face and edge keep these
    // defaults.
    Colour face = Rgb(250, 251, 253);
    Colour edge = Rgb(120, 130, 150);
};

// A matrix card: a rounded sheet with a coloured header band and a grid
// of code cells. Rotation is about the card's centre.
void DrawCard(Canvas& canvas, float cx, float cy, float halfWidth, float halfHeight,
              float degrees, const CardStyle& style, bool withShadow = true) {
    // The face is inset 0.022 inside the outline, which leaves an edge-coloured border about one
    // pixel wide at 48 px (0.022 x 48 ≈ 1.06).
    float radius = 0.06f;
    Distance outline = RoundedBox(cx, cy, halfWidth, halfHeight, radius, degrees);
    if (withShadow)
        canvas.Shadow(Translate(outline, 0.015f, 0.03f), Rgb(0, 0, 0, 0.45f), 0.05f);
    canvas.Fill(outline, style.edge);
    Distance face = RoundedBox(cx, cy, halfWidth - 0.022f, halfHeight - 0.022f, radius - 0.02f,
                               degrees);
    canvas.Fill(face, style.face);

    float angle = degrees * 3.14159265f / 180.0f;
    float c = std::cos(angle), s = std::sin(angle);
    // Turns card-local (u, v) by the card's angle and adds the centre, so the band and cells
    // rotate with the card.
    auto place = [&](float u, float v) {  // card-local offset -> canvas point
        return std::array<float, 2>{cx + c * u - s * v, cy + s * u + c * v};
    };

    // The band box spans the full width with square corners and is intersected with the face, so
    // its top corners follow the face's rounding. For halfHeight 0.27 the band is 0.1134 tall.
    float bandHeight = halfHeight * 0.42f;
    auto bandCentre = place(0, -halfHeight + bandHeight / 2);
    canvas.Fill(Intersect(face, RoundedBox(bandCentre[0], bandCentre[1], halfWidth, bandHeight / 2,
                                           0.0f, degrees)),
                style.band);

    // 4 x 3 grid of cells below the band; every other one tinted.
    const int columns = 4, rows = 3;
    float gridLeft = -halfWidth + 0.07f, gridRight = halfWidth - 0.07f;
    float gridTop = -halfHeight + bandHeight + 0.06f, gridBottom = halfHeight - 0.07f;
    // For the check card (halfWidth 0.36, halfHeight 0.27) the grid spans -0.29..0.29 by
    // -0.0966..0.2, giving cells 0.145 wide and about 0.0989 tall.
    float cellW = (gridRight - gridLeft) / columns, cellH = (gridBottom - gridTop) / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto centre = place(gridLeft + (column + 0.5f) * cellW, gridTop + (row + 0.5f) * cellH);
            // An odd row + column gives grey and an even one gives the band colour at 0.55 alpha,
            // forming a checkerboard that starts band-tinted at the top left.
            Colour colour = (row + column) % 2 ? Rgb(200, 206, 218)
                                               : Colour{style.band.r, style.band.g, style.band.b, 0.55f};
            canvas.Fill(RoundedBox(centre[0], centre[1], cellW * 0.36f, cellH * 0.32f, 0.01f, degrees),
                        colour);
        }
    }
}

// --- the three icons -----------------------------------------------------

// check: a card with a magnifying glass over its lower right corner.
void DrawCheck(Canvas& canvas) {
    // Later fills paint over earlier ones. The handle is drawn before the translucent lens so the
    // lens covers its inner end, and the rim comes last. The dark wide capsule with a narrower
    // light one on top forms an outlined handle.
    DrawCard(canvas, 0.42f, 0.40f, 0.36f, 0.27f, 0, {Rgb(38, 110, 200)});
    float lx = 0.63f, ly = 0.62f, lensRadius = 0.19f;
    canvas.Shadow(Translate(Ring(lx, ly, lensRadius + 0.015f, 0.035f), 0.015f, 0.03f), Rgb(0, 0, 0, 0.4f), 0.05f);
    canvas.Fill(Capsule(lx + 0.14f, ly + 0.14f, 0.93f, 0.93f, 0.06f), Rgb(60, 45, 35));
    canvas.Fill(Capsule(lx + 0.15f, ly + 0.15f, 0.91f, 0.91f, 0.035f), Rgb(120, 88, 60));
    canvas.Fill(Circle(lx, ly, lensRadius), Rgb(215, 238, 255, 0.6f));
    canvas.Fill(Intersect(Circle(lx, ly, lensRadius), Circle(lx - 0.06f, ly - 0.06f, 0.1f)),
                Rgb(255, 255, 255, 0.6f));
    canvas.Fill(Ring(lx, ly, lensRadius + 0.015f, 0.035f), Rgb(45, 55, 70));
}

// create: a card with a pen writing on it.
void DrawCreate(Canvas& canvas) {
    DrawCard(canvas, 0.40f, 0.44f, 0.36f, 0.27f, 0, {Rgb(40, 160, 90)});
    // Pen from the upper right towards a nib at the lower left.
    float tipX = 0.44f, tipY = 0.80f, endX = 0.90f, endY = 0.30f;
    // u is the unit vector from the nib tip to the far end, and n is perpendicular to it; length ≈
    // hypot(0.46, -0.5) ≈ 0.679. The lambda at maps pen-local (along, across) to canvas points.
    float dx = endX - tipX, dy = endY - tipY, length = std::hypot(dx, dy);
    float ux = dx / length, uy = dy / length, nx = -uy, ny = ux;
    float half = 0.075f;
    auto at = [&](float along, float across) {
        return std::array<float, 2>{tipX + ux * along + nx * across, tipY + uy * along + ny * across};
    };
    Distance body = Polygon({at(0.16f, -half), at(length, -half), at(length, half), at(0.16f, half)});
    Distance nib = Polygon({at(0, 0), at(0.16f, -half), at(0.16f, half)});
    // The shadow uses one pentagon covering both nib and body, so it has no seam where the two
    // meet.
    canvas.Shadow(Translate(Polygon({at(0, 0), at(0.16f, -half), at(length, -half), at(length, half),
                                     at(0.16f, half)}),
                            0.015f, 0.03f),
                  Rgb(0, 0, 0, 0.4f), 0.05f);
    canvas.Fill(body, Rgb(235, 150, 30));
    // Shades only the across 0..half side of the body, giving the pen a two-tone look.
    canvas.Fill(Polygon({at(0.16f, 0), at(length, 0), at(length, half), at(0.16f, half)}),
                Rgb(200, 110, 15));
    // Paints a band over the last 0.09 of the length, and then a 0.025-long strip just before it.
    canvas.Fill(Polygon({at(length - 0.09f, -half), at(length, -half), at(length, half),
                         at(length - 0.09f, half)}),
                Rgb(220, 90, 110));
    canvas.Fill(Polygon({at(length - 0.115f, -half), at(length - 0.09f, -half),
                         at(length - 0.09f, half), at(length - 0.115f, half)}),
                Rgb(190, 190, 200));
    canvas.Fill(nib, Rgb(245, 220, 180));
    // Adds a dark tip out to 0.06 along the axis, at 0.375 of the body's half-width.
    canvas.Fill(Polygon({at(0, 0), at(0.06f, -half * 0.375f), at(0.06f, half * 0.375f)}), Rgb(40, 40, 40));
}

// Morvane: a fanned stack of three cards.
void DrawManager(Canvas& canvas) {
    // Cards are drawn back to front, and each later card's shadow darkens the card beneath it.
    DrawCard(canvas, 0.52f, 0.38f, 0.34f, 0.24f, 14, {Rgb(220, 80, 70)});
    DrawCard(canvas, 0.49f, 0.50f, 0.34f, 0.24f, 4, {Rgb(235, 165, 35)});
    DrawCard(canvas, 0.47f, 0.63f, 0.34f, 0.24f, -6, {Rgb(120, 70, 190)});
}

// --- .ico writing --------------------------------------------------------

void Put16(std::string& out, uint16_t v) {
    // ICO fields are little-endian.
    out += char(v & 0xff);
    out += char(v >> 8);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, uint16_t(v & 0xffff));
    Put16(out, uint16_t(v >> 16));
}

// PNG fields are big-endian.
void PutBig32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xff);
}

// The length counts only the data, while the CRC-32 covers type plus data. IEND with empty data
// gets length 0 and a CRC over "IEND" alone.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, uint32_t(data.size()));
    const std::string typed = type + data;
    out += typed;
    PutBig32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// One icon image as a PNG: 8-bit RGBA rows, top-down, unfiltered (flat
// artwork deflates smallest so).
std::string IconImage(const Canvas& canvas) {
    int n = canvas.Size();
    // Clamps to 0..1 and rounds, so 0.5 becomes lround(127.5) = 128.
    auto byte = [](float v) { return char(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::string rows;
    for (int y = 0; y < n; ++y) {
        // Each scanline is one filter byte plus 4n bytes; at 48 px that is 193 bytes per row and
        // 9264 in all.
        rows += char(0);  // filter type None
        for (int x = 0; x < n; ++x) {
            const Colour& p = canvas.At(x, y);
            // Icon pixels are straight (not premultiplied) alpha.
            float a = p.a;
            // Divides out the premultiplied alpha, so r 0.3 at a 0.6 is written as 0.5, or 128.
            // Fully transparent pixels are written as 0, 0, 0, 0.
            float k = a > 0 ? 1 / a : 0;
            rows += byte(p.r * k);
            rows += byte(p.g * k);
            rows += byte(p.b * k);
            rows += byte(a);
        }
    }
    // compressBound gives the worst-case size, compress2 sets packed_size to the bytes actually
    // produced, and resize trims the rest. Its zlib-format output is what IDAT holds.
    uLongf packed_size = compressBound(uLong(rows.size()));
    std::string packed(packed_size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
              uLong(rows.size()), Z_BEST_COMPRESSION);
    packed.resize(packed_size);
    std::string header;
    // IHDR holds width and height, then these five bytes, for 13 bytes in all.
    PutBig32(header, uint32_t(n));
    PutBig32(header, uint32_t(n));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, filter method 0, no interlace
    // The eight-byte PNG signature.
    std::string out = "\x89PNG\r\n\x1a\n";
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", "");
    return out;
}

// Each size is drawn afresh from the same shapes rather than scaled from the other image.
bool WriteIcon(const std::string& path, const std::function<void(Canvas&)>& draw) {
    std::vector<std::string> images;
    std::vector<int> sizes = {48, 32};
    for (int size : sizes) {
        Canvas canvas(size);
        draw(canvas);
        images.push_back(IconImage(canvas));
    }
    std::string out;
    // ICONDIR: reserved 0, type 1 for icon, then the image count.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, uint16_t(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image, 38 bytes for two.
    // The second image follows the first's bytes.
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // Width and height each fit one byte because both sizes are under 256.
        out += char(sizes[i]);
        out += char(sizes[i]);
        out += char(0);  // no palette
        out += char(0);
        // One plane, 32 bits per pixel, then the PNG's byte count and its file offset.
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, uint32_t(images[i].size()));
        Put32(out, offset);
        offset += uint32_t(images[i].size());
    }
    // Appended in directory order so the offsets computed above match.
    for (const auto& image : images) out += image;
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), std::streamsize(out.size()));
    // False if the file could not be opened or written.
    return bool(file);
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with 2 on bad usage. Otherwise a failed icon sets status 1, and the remaining icons
    // are still written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: iconart <repository root>\n");
        return 2;
    }
    std::string root = argv[1];
    struct Target {
        const char* path;
        void (*draw)(Canvas&);
    };
    const Target targets[] = {
        {"/check/check.ico", DrawCheck},
        {"/create/create.ico", DrawCreate},
        {"/manager/manager.ico", DrawManager},
    };
    int status = 0;
    for (const auto& target : targets) {
        // Joined by plain concatenation, so the root should have no trailing slash: "repo" gives
        // "repo/check/check.ico". A missing directory makes the open fail.
        std::string path = root + target.path;
        if (!WriteIcon(path, target.draw)) {
            std::fprintf(stderr, "iconart: cannot write %s\n", path.c_str());
            status = 1;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return status;
}
