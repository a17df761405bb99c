// planetgen - renders the planet picture Orrelis shows on the desktop.
//
// The output is a square RGBA PNG: a lit sphere with oceans, continents,
// ice caps and clouds, a soft terminator, limb darkening and a thin glowing
// atmosphere, all on a fully transparent background.  Everything is derived
// from a seed, so the same seed and size always give the same picture.
//
//   planetgen [--seed N] [--size PX] [--out FILE] [--no-2x]
//             [--spin RAD] [--nod RAD] [--tilt DEG] [--quiet]
//
// Defaults: seed 20260214, size 684, out resources/images/Orrelis.png.
//
// The widget never shows the planet larger than 684 px (its 570-unit square
// at the largest zoom, 1.2) on a screen of device pixel ratio 1, so that is
// the size it ships. Beside it goes the same planet at twice the size, named
// the Qt way ("Orrelis@2x.png"), for screens whose device pixel ratio is
// above 1; --no-2x leaves it out.

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Small vector helpers

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 normalize(Vec3 a)
{
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1.0 / l) : a;
}
Vec3 mix(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
double smoothstep(double e0, double e1, double x)
{
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Colours are written as sRGB hex and converted to linear light for shading.
double srgbToLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double linearToSrgb(double c)
{
    c = clamp01(c);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}
Vec3 hex(uint32_t rgb)
{
    return {srgbToLinear(((rgb >> 16) & 0xff) / 255.0), srgbToLinear(((rgb >> 8) & 0xff) / 255.0),
            srgbToLinear((rgb & 0xff) / 255.0)};
}

// ---------------------------------------------------------------------------
// Deterministic random numbers (SplitMix64: same stream on every platform)

struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
};

// ---------------------------------------------------------------------------
// 3D gradient noise with a seeded permutation table

class Noise {
public:
    explicit Noise(uint64_t seed)
    {
        Rng rng(seed);
        std::array<int, 256> p{};
        for (int i = 0; i < 256; ++i)
            p[i] = i;
        for (int i = 255; i > 0; --i)
            std::swap(p[i], p[rng.below(static_cast<uint32_t>(i + 1))]);
        for (int i = 0; i < 512; ++i)
            perm_[i] = p[i & 255];
    }

    // Roughly in [-1, 1].
    double operator()(Vec3 v) const
    {
        const double fx = std::floor(v.x), fy = std::floor(v.y), fz = std::floor(v.z);
        const int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255,
                  Z = static_cast<int>(fz) & 255;
        const double x = v.x - fx, y = v.y - fy, z = v.z - fz;
        const double u = fade(x), w = fade(y), t = fade(z);
        const int A = perm_[X] + Y, AA = perm_[A] + Z, AB = perm_[A + 1] + Z;
        const int B = perm_[X + 1] + Y, BA = perm_[B] + Z, BB = perm_[B + 1] + Z;
        const double r =
            lerp(t,
                 lerp(w, lerp(u, grad(perm_[AA], x, y, z), grad(perm_[BA], x - 1, y, z)),
                      lerp(u, grad(perm_[AB], x, y - 1, z), grad(perm_[BB], x - 1, y - 1, z))),
                 lerp(w,
                      lerp(u, grad(perm_[AA + 1], x, y, z - 1),
                           grad(perm_[BA + 1], x - 1, y, z - 1)),
                      lerp(u, grad(perm_[AB + 1], x, y - 1, z - 1),
                           grad(perm_[BB + 1], x - 1, y - 1, z - 1))));
        return r * 1.1;
    }

    double fbm(Vec3 v, int octaves, double gain = 0.5, double lacunarity = 2.03) const
    {
        double sum = 0, amp = 1, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amp * (*this)(v);
            norm += amp;
            amp *= gain;
            v = v * lacunarity + Vec3{17.13, -9.71, 5.37};
        }
        return sum / norm;
    }

    // Sharp-crested noise for mountain ranges, in [0, 1].
    double ridged(Vec3 v, int octaves) const
    {
        double sum = 0, amp = 0.5, norm = 0, prev = 1;
        for (int i = 0; i < octaves; ++i) {
            double n = 1.0 - std::fabs((*this)(v));
            n *= n;
            sum += n * amp * prev;
            norm += amp;
            prev = n;
            amp *= 0.5;
            v = v * 2.11 + Vec3{-3.3, 7.7, 1.9};
        }
        return sum / norm;
    }

private:
    static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static double lerp(double t, double a, double b) { return a + t * (b - a); }
    static double grad(int hash, double x, double y, double z)
    {
        const int h = hash & 15;
        const double u = h < 8 ? x : y;
        const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
        return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
    }
    std::array<int, 512> perm_{};
};

// ---------------------------------------------------------------------------
// The planet itself

struct Options {
    uint64_t seed = 20260214;
    int size = 684;
    bool twice = true;  // also write the @2x copy
    std::string out = "resources/images/Orrelis.png";
    double spin = 1.3;  // radians about the planet's axis
    double nod = -0.3;  // radians the pole leans towards the viewer
    double tilt = 21.0; // degrees the axis leans sideways
    bool quiet = false;
};

class Planet {
public:
    explicit Planet(uint64_t seed)
        : terrain_(seed), warp_(seed ^ 0x51ed27a3ULL), climate_(seed ^ 0x7f4a7c15ULL),
          clouds_(seed ^ 0x2545f491ULL), detail_(seed ^ 0x9e3779b9ULL)
    {
        Rng rng(seed * 31 + 7);
        for (auto &o : offsets_)
            o = {rng.uniform() * 100 - 50, rng.uniform() * 100 - 50, rng.uniform() * 100 - 50};
        calibrateSeaLevel(rng);
    }

    // Height above/below an arbitrary datum at point p on the unit sphere.
    double height(Vec3 p) const
    {
        const Vec3 q = p * 1.4;
        const Vec3 w{warp_.fbm(q + offsets_[0], 4), warp_.fbm(q + offsets_[1], 4),
                     warp_.fbm(q + offsets_[2], 4)};
        const Vec3 r = p + w * 0.55;
        double h = terrain_.fbm(r * 1.9 + offsets_[3], 9, 0.52);
        // Mountain ranges only rise where there is already land.
        const double land = smoothstep(-0.05, 0.25, h);
        h += 0.22 * land * (terrain_.ridged(r * 3.1 + offsets_[4], 6) - 0.35);
        return h;
    }

    // Fine crests for breaking up snow fields, roughly in [-0.5, 0.5].
    double ridges(Vec3 p) const { return terrain_.ridged(p * 14.0 + offsets_[4], 4) - 0.5; }

    double seaLevel() const { return sea_; }
    double landTop() const { return top_; }

    // Cloud cover in [0, 1]: swirls stretched along the parallels, more of
    // them in the storm belts and at the equator, fewer over the subtropics.
    double cloudCover(Vec3 p, double lat) const
    {
        const Vec3 s{p.x * 1.0, p.y * 2.2, p.z * 1.0};
        const Vec3 w{clouds_.fbm(s * 2.0 + offsets_[5], 4), clouds_.fbm(s * 2.0 + offsets_[6], 4),
                     clouds_.fbm(s * 2.0 + offsets_[7], 4)};
        double c = clouds_.fbm(s * 3.2 + w * 1.1 + offsets_[8], 9, 0.55);
        // Thin streaks drawn out by the winds.
        const Vec3 streak{p.x * 7.0, p.y * 26.0, p.z * 7.0};
        c += 0.18 * clouds_.fbm(streak + w * 3.0 + offsets_[9], 5) * smoothstep(-0.1, 0.2, c);
        const double a = std::fabs(lat);
        const double belt = 0.10 * std::exp(-a * a / 0.02)            // equatorial band
                            + 0.16 * std::exp(-(a - 0.95) * (a - 0.95) / 0.03)  // storm tracks
                            - 0.12 * std::exp(-(a - 0.45) * (a - 0.45) / 0.02); // dry subtropics
        return smoothstep(0.04, 0.40, c + belt);
    }

    const Noise &climate() const { return climate_; }
    const Noise &detail() const { return detail_; }
    Vec3 offset(int i) const { return offsets_[static_cast<size_t>(i)]; }

private:
    void calibrateSeaLevel(Rng &rng)
    {
        // About 64 % of the surface is ocean, whatever the seed.
        std::vector<double> hs;
        hs.reserve(6000);
        for (int i = 0; i < 6000; ++i) {
            const double z = rng.uniform() * 2 - 1;
            const double a = rng.uniform() * 2 * M_PI;
            const double r = std::sqrt(1 - z * z);
            hs.push_back(height({r * std::cos(a), z, r * std::sin(a)}));
        }
        std::sort(hs.begin(), hs.end());
        sea_ = hs[static_cast<size_t>(hs.size() * 0.64)];
        top_ = hs[static_cast<size_t>(hs.size() * 0.998)];
    }

    Noise terrain_, warp_, climate_, clouds_, detail_;
    std::array<Vec3, 12> offsets_{};
    double sea_ = 0, top_ = 1;
};

struct Rgba {
    Vec3 c; // linear, straight (not premultiplied)
    double a = 0;
};

class Renderer {
public:
    Renderer(const Planet &planet, const Options &opt, int size) : planet_(planet), size_(size)
    {
        // Body orientation: axial tilt, then a spin that puts a pleasing
        // mix of land and sea in front of the viewer.
        const double tilt = opt.tilt * M_PI / 180.0, spin = opt.spin, nod = opt.nod;
        const double ct = std::cos(tilt), st = std::sin(tilt);
        const double cs = std::cos(spin), ss = std::sin(spin);
        const double cn = std::cos(nod), sn = std::sin(nod);
        // view -> body = Ry(spin) * Rx(nod) * Rz(-tilt), applied to the axes
        auto rz = [&](Vec3 v) { return Vec3{ct * v.x + st * v.y, -st * v.x + ct * v.y, v.z}; };
        auto rx = [&](Vec3 v) { return Vec3{v.x, cn * v.y - sn * v.z, sn * v.y + cn * v.z}; };
        auto ry = [&](Vec3 v) { return Vec3{cs * v.x + ss * v.z, v.y, -ss * v.x + cs * v.z}; };
        bx_ = ry(rx(rz({1, 0, 0})));
        by_ = ry(rx(rz({0, 1, 0})));
        bz_ = ry(rx(rz({0, 0, 1})));

        light_ = normalize({-0.62, 0.42, 0.66});
        half_ = normalize(light_ + Vec3{0, 0, 1});
        centre_ = size_ / 2.0;
        radius_ = size_ * 0.4835; // leaves room for the glow inside the square
        glow_ = 0.030;            // glow width as a fraction of the radius
    }

    Rgba pixel(int px, int py) const
    {
        // 3x3 supersampling near the limb, one sample elsewhere.
        const double dx = px + 0.5 - centre_, dy = py + 0.5 - centre_;
        const double d = std::sqrt(dx * dx + dy * dy) / radius_;
        const double px1 = 1.5 / radius_;
        if (d > 1 + glow_ * 1.2 + px1)
            return {};
        if (std::fabs(d - 1) > px1)
            return sample(dx, dy);
        Vec3 acc{};
        double aacc = 0;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const Rgba s = sample(dx + (i - 1) / 3.0, dy + (j - 1) / 3.0);
                acc = acc + s.c * s.a; // average premultiplied
                aacc += s.a;
            }
        if (aacc <= 0)
            return {};
        return {acc * (1.0 / aacc), aacc / 9.0};
    }

private:
    Rgba sample(double dx, double dy) const
    {
        const double x = dx / radius_, y = -dy / radius_;
        const double r2 = x * x + y * y;
        const double r = std::sqrt(r2);
        if (r < 1.0)
            return {surface({x, y, std::sqrt(1 - r2)}), 1.0};
        return atmosphereOutside(x, y, r);
    }

    Vec3 surface(Vec3 n) const
    {
        const Vec3 p = toBody_(n);
        const double lat = std::asin(std::clamp(p.y, -1.0, 1.0)); // radians
        const double alat = std::fabs(lat);

        const double h = planet_.height(p);
        const double sea = planet_.seaLevel();
        const bool ocean = h < sea;
        const double elev = clamp01((h - sea) / (planet_.landTop() - sea));
        const double depth = clamp01((sea - h) / 0.35);

        const Noise &cl = planet_.climate();
        const double moist = cl.fbm(p * 2.6 + planet_.offset(9), 5) +
                             0.16 * std::cos(lat * 4.0)                        // wet tropics
                             - 0.22 * std::exp(-(alat - 0.42) * (alat - 0.42) / 0.02); // dry belts
        const double grain = planet_.detail().fbm(p * 22.0 + planet_.offset(10), 4);

        Vec3 albedo;
        double wet = 0; // how glossy the surface is
        if (ocean) {
            const Vec3 shelf = hex(0x2b8aa0), shallow = hex(0x175a8a), deep = hex(0x0c2d62),
                       abyss = hex(0x071f4c);
            albedo = mix(shelf, shallow, smoothstep(0.0, 0.06, depth));
            albedo = mix(albedo, deep, smoothstep(0.06, 0.45, depth));
            albedo = mix(albedo, abyss, smoothstep(0.45, 1.0, depth));
            albedo = albedo * (0.96 + 0.08 * (grain * 0.5 + 0.5));
            wet = 1.0;
        } else {
            const Vec3 forest = hex(0x3a6534), grass = hex(0x6b8444), steppe = hex(0xa39a6a),
                       desert = hex(0xd3b88a), redsand = hex(0xbf8f62), rock = hex(0x7a6d60),
                       tundra = hex(0x8b8b7a), snow = hex(0xf0f3f6);
            const double dry = smoothstep(-0.2, 0.45, -moist + 0.12 * grain);
            Vec3 low = mix(forest, grass, smoothstep(0.0, 0.35, dry));
            low = mix(low, steppe, smoothstep(0.3, 0.6, dry));
            low = mix(low, mix(desert, redsand, smoothstep(-0.1, 0.4, grain)), smoothstep(0.55, 0.85, dry));
            // Colder land towards the poles.
            low = mix(low, tundra, smoothstep(0.9, 1.15, alat + 0.15 * grain));
            albedo = mix(low, rock, 0.7 * smoothstep(0.35, 0.8, elev + 0.12 * grain));
            // Snow on the high ranges, reaching lower towards the poles.
            const double snowLine = 0.82 - 0.35 * smoothstep(0.75, 1.25, alat);
            const double crest = planet_.ridges(p);
            albedo = mix(albedo, snow,
                         0.95 * smoothstep(snowLine, snowLine + 0.12, elev + 0.18 * crest + 0.08 * grain - 0.1));
            // Beaches and coastal plains are a touch lighter.
            albedo = mix(albedo * 1.2, albedo, smoothstep(0.0, 0.015, elev));
            albedo = albedo * (0.88 + 0.24 * (grain * 0.5 + 0.5));
        }

        // Polar ice, ragged at the edge.
        const double iceNoise = cl.fbm(p * 6.0 + planet_.offset(11), 6);
        const double iceEdge = 1.24 + 0.14 * iceNoise - (ocean ? 0.0 : 0.04);
        const double ice = smoothstep(iceEdge - 0.02, iceEdge + 0.02, alat);
        albedo = mix(albedo, mix(hex(0xc9dbe8), hex(0xeef3f7), smoothstep(-0.4, 0.3, grain)), ice);
        wet *= 1 - ice;

        // Relief: tilt the normal along the height gradient so mountains catch the light.
        Vec3 shadeN = n;
        if (!ocean) {
            const Vec3 up = std::fabs(n.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
            const Vec3 t1 = normalize(Vec3{up.y * n.z - up.z * n.y, up.z * n.x - up.x * n.z,
                                           up.x * n.y - up.y * n.x});
            const Vec3 t2{n.y * t1.z - n.z * t1.y, n.z * t1.x - n.x * t1.z, n.x * t1.y - n.y * t1.x};
            const double eps = 1.2 / radius_;
            const double h1 = planet_.height(toBody_(normalize(n + t1 * eps)));
            const double h2 = planet_.height(toBody_(normalize(n + t2 * eps)));
            const double k = relief_ * (1 - ice * 0.7);
            shadeN = normalize(n - t1 * ((h1 - h) / eps * k) - t2 * ((h2 - h) / eps * k));
        }

        // Clouds, and their shadows a little off towards the dark side.
        const double cloud = planet_.cloudCover(p, lat) * 0.92;
        const Vec3 shadowPos = toBody_(normalize(n - light_ * 0.012));
        const double cloudShadow = planet_.cloudCover(shadowPos, lat) * 0.35;
        albedo = albedo * (1 - cloudShadow * (1 - cloud));
        albedo = mix(albedo, hex(0xf4f6f8), cloud);

        // Lighting: soft terminator, a little sky light, the sun glinting on water.
        const double ndl = dot(n, light_);
        const double term = smoothstep(-0.10, 0.22, ndl);
        const double bumped = dot(shadeN, light_) * (1 - cloud) + ndl * cloud;
        const double diffuse = term * (0.18 + 0.82 * std::max(bumped, 0.0));
        const double mu = n.z;
        Vec3 col = albedo * (diffuse * 1.05) + albedo * hex(0x1a2a48) * 0.10;
        // A faint navy on the night side so it never turns into a hole.
        col = col + hex(0x0f1b33) * (1 - term);

        const double glint = std::pow(std::max(dot(n, half_), 0.0), 150.0) * 0.5 +
                            std::pow(std::max(dot(n, half_), 0.0), 20.0) * 0.025;
        col = col + hex(0xfff2dc) * (glint * wet * (1 - cloud) * term);

        // City lights on the night side.
        if (!ocean && ice < 0.5) {
            const double town = smoothstep(0.42, 0.62, planet_.detail()(p * 90.0 + planet_.offset(2))) *
                                smoothstep(0.0, 0.3, moist + 0.2) * (1 - smoothstep(0.25, 0.6, elev));
            col = col + hex(0xffb35a) * (town * (1 - term) * (1 - cloud) * 0.35);
        }

        // Limb darkening, then haze thickening towards the rim.
        col = col * (0.62 + 0.38 * std::pow(mu, 0.45));
        const double haze = std::pow(1 - mu, 3.0);
        const double skyLit = smoothstep(-0.25, 0.45, ndl);
        const Vec3 sky = mix(hex(0x1b3d8a), hex(0x8fc8ff), skyLit) * (0.15 + 0.95 * skyLit);
        col = mix(col, sky, haze * 0.75);
        return col;
    }

    Rgba atmosphereOutside(double x, double y, double r) const
    {
        const double t = (r - 1) / glow_;
        if (t >= 1.2)
            return {};
        const Vec3 rim{x / r, y / r, 0};
        const double lit = smoothstep(-0.55, 0.6, dot(rim, light_));
        const double falloff = std::exp(-t * 3.2) * (1 - smoothstep(0.8, 1.2, t));
        const double a = falloff * (0.30 + 0.62 * lit);
        const Vec3 c = mix(hex(0x3f6fd0), hex(0xa9d8ff), lit * std::exp(-t * 1.5));
        return {c * (0.5 + 0.7 * lit), clamp01(a)};
    }

    const Planet &planet_;
    int size_;
    Vec3 toBody_(Vec3 v) const { return bx_ * v.x + by_ * v.y + bz_ * v.z; }
    Vec3 bx_, by_, bz_;
    Vec3 light_, half_;
    double centre_ = 0, radius_ = 0, glow_ = 0, relief_ = 0.045;
};

bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "planetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seed")
            o.seed = std::strtoull(value(), nullptr, 10);
        else if (a == "--size")
            o.size = std::atoi(value());
        else if (a == "--out" || a == "-o")
            o.out = value();
        else if (a == "--spin")
            o.spin = std::atof(value());
        else if (a == "--nod")
            o.nod = std::atof(value());
        else if (a == "--tilt")
            o.tilt = std::atof(value());
        else if (a == "--no-2x")
            o.twice = false;
        else if (a == "--quiet" || a == "-q")
            o.quiet = true;
        else if (a == "--help" || a == "-h") {
            std::printf("usage: planetgen [--seed N] [--size PX] [--out FILE] [--no-2x] [--spin RAD] [--nod RAD] [--tilt DEG] [--quiet]\n");
            std::exit(0);
        } else {
            std::fprintf(stderr, "planetgen: unknown argument %s\n", a.c_str());
            return false;
        }
    }
    const int largest = o.twice ? 4096 : 8192;
    if (o.size < 16 || o.size > largest) {
        std::fprintf(stderr, "planetgen: size must be between 16 and %d\n", largest);
        return false;
    }
    return true;
}

// "dir/name.png" -> "dir/name@2x.png": the name Qt gives a picture's copy
// for a device pixel ratio of 2.
std::string doubleSizeName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

bool renderTo(const Planet &planet, const Options &opt, int size, const std::string &out)
{
    const Renderer renderer(planet, opt, size);
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const Rgba p = renderer.pixel(x, y);
            if (p.a <= 0.0)
                continue;
            const auto to8 = [](double v) { return static_cast<int>(std::lround(linearToSrgb(v) * 255.0)); };
            const int a = static_cast<int>(std::lround(clamp01(p.a) * 255.0));
            line[x] = a == 0 ? qRgba(0, 0, 0, 0) : qRgba(to8(p.c.x), to8(p.c.y), to8(p.c.z), a);
        }
        if (!opt.quiet && y % 100 == 99)
            std::fprintf(stderr, "\rplanetgen: %d%%", (y + 1) * 100 / size);
    }
    if (!opt.quiet)
        std::fprintf(stderr, "\n");

    if (!img.save(QString::fromStdString(out), "PNG", 0)) {
        std::fprintf(stderr, "planetgen: cannot write %s\n", out.c_str());
        return false;
    }
    if (!opt.quiet)
        std::fprintf(stderr, "planetgen: wrote %s (%dx%d, seed %llu)\n", out.c_str(), size, size,
                     static_cast<unsigned long long>(opt.seed));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Options opt;
    if (!parse(argc, argv, opt))
        return 2;

    const Planet planet(opt.seed);
    if (!renderTo(planet, opt, opt.size, opt.out))
        return 1;
    if (opt.twice && !renderTo(planet, opt, opt.size * 2, doubleSizeName(opt.out)))
        return 1;
    return 0;
}
