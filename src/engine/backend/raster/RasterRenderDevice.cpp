#include "engine/backend/raster/RasterRenderDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/backend/raster/RasterBuild.h"
#include "engine/backend/raster/RasterFrame.h"
#include "engine/backend/raster/WorkerPool.h"
#include "engine/base/Log.h"

namespace engine {

using raster::Frame;
using raster::Op;

namespace {

// Rows per job: small enough that a few threads share a frame evenly, large enough that a
// quad is set up only a few times.
constexpr int kBandRows = 16;
// More changed rectangles than this are merged; past kMaxExactRects they are gathered on a
// grid of kTile-pixel tiles first.
constexpr std::size_t kMaxRects = 8;
constexpr std::size_t kMaxExactRects = 32;
constexpr int kTile = 32;
// Redrawing more than this share of the canvas in pieces costs more than one whole frame.
constexpr double kMaxDirtyShare = 0.6;

RasterRenderDevice::Simd chooseSimd(RasterRenderDevice::Simd wanted) {
    using Simd = RasterRenderDevice::Simd;
    if (wanted == Simd::Auto) {
        const char* env = std::getenv("QUILL_RASTER_SIMD");
        const std::string forced = env ? env : "";
        if (forced == "scalar") return Simd::Scalar;
        if (forced == "sse2") return Simd::Sse2;
        if (!forced.empty() && forced != "avx2")
            log("RasterRenderDevice: QUILL_RASTER_SIMD=%s is not scalar, sse2 or avx2; choosing "
                "by processor",
                forced.c_str());
        return raster::cpuHasAvx2() ? Simd::Avx2 : Simd::Sse2;
    }
    if (wanted == Simd::Avx2 && !raster::cpuHasAvx2()) {
        logVerbose("RasterRenderDevice: no AVX2 on this processor; filling with SSE2");
        return Simd::Sse2;
    }
    return wanted;
}

const raster::Kernels& kernelsFor(RasterRenderDevice::Simd simd) {
    switch (simd) {
        case RasterRenderDevice::Simd::Scalar:
            return raster::scalarKernels();
        case RasterRenderDevice::Simd::Avx2:
            return raster::avx2Kernels();
        default:
            return raster::sse2Kernels();
    }
}

// The cores this process may run on (taskset narrows them; hardware_concurrency does not see it).
int usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::uint32_t packColor(Color4B c) {
    return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 |
           std::uint32_t(c.a) << 24;
}

bool touch(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

// Joins rectangles that overlap or touch until none do.
void uniteTouching(std::vector<PixelRect>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (touch(rects[i], rects[j])) {
                    rects[i] = rects[i].unite(rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
    }
}

// The dirty tiles as rectangles: runs along each tile row, stacked where a run repeats below.
std::vector<PixelRect> tilesToRects(const std::vector<PixelRect>& raw, int width, int height) {
    const int cols = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    std::vector<std::uint8_t> dirty(std::size_t(cols) * rows, 0);
    for (const PixelRect& r : raw)
        for (int ty = r.y / kTile; ty <= (r.bottom() - 1) / kTile; ++ty)
            std::fill_n(dirty.begin() + std::ptrdiff_t(ty) * cols + r.x / kTile,
                        (r.right() - 1) / kTile - r.x / kTile + 1, 1);
    std::vector<PixelRect> out;
    std::vector<PixelRect> open;  // runs of the previous tile row, still growing down
    for (int ty = 0; ty < rows; ++ty) {
        std::vector<PixelRect> runs;
        for (int tx = 0; tx < cols;) {
            if (!dirty[std::size_t(ty) * cols + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < cols && dirty[std::size_t(ty) * cols + end]) ++end;
            runs.push_back({tx, ty, end - tx, 1});
            tx = end;
        }
        std::vector<PixelRect> next;
        for (const PixelRect& run : runs) {
            auto same = std::find_if(open.begin(), open.end(), [&](const PixelRect& o) {
                return o.x == run.x && o.w == run.w;
            });
            if (same != open.end()) {
                PixelRect grown = *same;
                ++grown.h;
                open.erase(same);
                next.push_back(grown);
            } else {
                next.push_back(run);
            }
        }
        for (const PixelRect& o : open) out.push_back(o);
        open = std::move(next);
    }
    for (const PixelRect& o : open) out.push_back(o);
    const PixelRect canvas{0, 0, width, height};
    for (PixelRect& r : out)
        r = PixelRect{r.x * kTile, r.y * kTile, r.w * kTile, r.h * kTile}.intersect(canvas);
    return out;
}

// Few disjoint rectangles covering `raw`; just the whole canvas when that is cheaper.
std::vector<PixelRect> mergeRects(std::vector<PixelRect> raw, int width, int height) {
    const PixelRect canvas{0, 0, width, height};
    raw.erase(std::remove_if(raw.begin(), raw.end(), [](const PixelRect& r) { return r.empty(); }),
              raw.end());
    if (raw.empty()) return raw;
    std::vector<PixelRect> rects =
        raw.size() > kMaxExactRects ? tilesToRects(raw, width, height) : std::move(raw);
    uniteTouching(rects);
    while (rects.size() > kMaxRects) {
        // Join the pair whose joint rectangle adds the least area.
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long long growth =
                    rects[i].unite(rects[j]).area() - rects[i].area() - rects[j].area();
                if (best < 0 || growth < best) best = growth, bi = i, bj = j;
            }
        rects[bi] = rects[bi].unite(rects[bj]);
        rects.erase(rects.begin() + std::ptrdiff_t(bj));
        uniteTouching(rects);
    }
    long long area = 0;
    for (const PixelRect& r : rects) area += r.area();
    if (double(area) > kMaxDirtyShare * double(canvas.area())) return {canvas};
    return rects;
}

}  // namespace

RasterRenderDevice::RasterRenderDevice(int width, int height, int threads, Simd simd)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), simd_(chooseSimd(simd)) {
    if (width < 1 || height < 1)
        log("RasterRenderDevice: a %d x %d canvas makes no sense; using %d x %d", width, height,
            width_, height_);
    canvas_.assign(std::size_t(width_) * height_, packColor({0, 0, 0, 255}));
    if (threads <= 0) threads = std::min(usableCores(), 4);
    pool_ = std::make_unique<raster::WorkerPool>(threads);
    frame_ = std::make_unique<Frame>();
    previous_ = std::make_unique<Frame>();
    stretches_ = std::make_unique<raster::StretchCache>();
}

RasterRenderDevice::~RasterRenderDevice() = default;

int RasterRenderDevice::threadCount() const {
    return pool_->size();
}

void RasterRenderDevice::runOnBandThreads(int count, const std::function<void(int)>& job) {
    pool_->run(count, job);
}

const std::uint8_t* RasterRenderDevice::pixels() const {
    return reinterpret_cast<const std::uint8_t*>(canvas_.data());
}

TextureId RasterRenderDevice::createTexture(const Image& image) {
    return createSharedTexture(std::make_shared<const Image>(image));
}

TextureId RasterRenderDevice::createSharedTexture(std::shared_ptr<const Image> image) {
    static const auto kBlank = std::make_shared<const Image>(Image{1, 1, {0, 0, 0, 0}});
    const bool blank = !image || image->empty() ||
                       image->rgba.size() < std::size_t(image->width) * image->height * 4;
    auto tex = std::make_unique<raster::Texture>();
    tex->image = blank ? kBlank : std::move(image);
    tex->rgba = tex->image->rgba.data();
    tex->width = tex->image->width;
    tex->height = tex->image->height;
    const TextureId id = nextId_++;
    textures_[id] = std::move(tex);
    return id;
}

// Frames are compared by texture id, and ids are never reused: an operation whose texture came
// or went compares unequal and redraws its own bounds (a label's new text), not the canvas.
void RasterRenderDevice::destroyTexture(TextureId id) {
    textures_.erase(id);
}

const raster::Texture* RasterRenderDevice::findTexture(TextureId id) {
    if (id == 0) return nullptr;
    auto it = textures_.find(id);
    if (it != textures_.end()) return it->second.get();
    // A stale id draws as flat colour (a visible placeholder) and is named once.
    if (reportedMissing_.insert(id).second)
        log("RasterRenderDevice: unknown texture %u drawn untextured", static_cast<unsigned>(id));
    return nullptr;
}

void RasterRenderDevice::render(const DrawList& list, const Viewport& viewport) {
    raster::buildFrame(
        *frame_, list, viewport, width_, height_, [this](TextureId id) { return findTexture(id); },
        stretches_.get());
    const PixelRect canvas{0, 0, width_, height_};
    const bool full = fullRedraw_ || !havePrevious_ || !(viewport == lastViewport_) ||
                      !(list.clearColor == lastClear_);
    std::vector<PixelRect> rects;
    if (full) {
        rects.push_back(canvas);
    } else {
        const Frame &now = *frame_, &before = *previous_;
        const std::size_t n = before.ops.size(), m = now.ops.size();
        std::vector<PixelRect> raw;
        if (n == m) {
            // The usual case: the same quads, some moved or recoloured.
            for (std::size_t i = 0; i < n; ++i)
                if (!now.sameOp(before, i, i)) {
                    raw.push_back(before.ops[i].bounds);
                    raw.push_back(now.ops[i].bounds);
                }
        } else {
            // Quads came or went: what lies between the common start and end changed.
            std::size_t prefix = 0;
            while (prefix < std::min(n, m) && now.sameOp(before, prefix, prefix)) ++prefix;
            std::size_t suffix = 0;
            while (suffix < std::min(n, m) - prefix &&
                   now.sameOp(before, m - 1 - suffix, n - 1 - suffix))
                ++suffix;
            for (std::size_t i = prefix; i < n - suffix; ++i) raw.push_back(before.ops[i].bounds);
            for (std::size_t i = prefix; i < m - suffix; ++i) raw.push_back(now.ops[i].bounds);
        }
        rects = mergeRects(std::move(raw), width_, height_);
    }
    drawRects(rects);
    changed_ = std::move(rects);
    std::swap(frame_, previous_);
    havePrevious_ = true;
    fullRedraw_ = false;
    lastViewport_ = viewport;
    lastClear_ = list.clearColor;
}

void RasterRenderDevice::drawRects(const std::vector<PixelRect>& rects) {
    // Jobs: each rectangle cut into bands; they are disjoint, so threads never share a pixel.
    struct Job {
        PixelRect area;
        long long cost = 0;
    };
    std::vector<Job> jobs;
    std::vector<std::size_t> firstJob;  // of each rectangle
    for (const PixelRect& r : rects) {
        firstJob.push_back(jobs.size());
        for (int y = r.y; y < r.bottom(); y += kBandRows)
            jobs.push_back({{r.x, y, r.w, std::min(kBandRows, r.bottom() - y)}});
    }
    const Frame& frame = *frame_;
    if (pool_->size() > 1 && jobs.size() > 1) {
        // Heaviest first (by the area drawn in each), so no thread is left with a heavy band
        // at the end while the others wait.
        for (const Op& op : frame.ops)
            for (std::size_t k = 0; k < rects.size(); ++k) {
                const PixelRect cut = op.bounds.intersect(rects[k]);
                if (cut.empty()) continue;
                for (int y = cut.y; y < cut.bottom();) {
                    Job& job = jobs[firstJob[k] + std::size_t((y - rects[k].y) / kBandRows)];
                    const int rows = std::min(cut.bottom(), job.area.bottom()) - y;
                    job.cost += static_cast<long long>(rows) * cut.w;
                    y += rows;
                }
            }
        std::stable_sort(jobs.begin(), jobs.end(),
                         [](const Job& a, const Job& b) { return a.cost > b.cost; });
    }
    const raster::Kernels& kernels = kernelsFor(simd_);
    const std::uint32_t clear = packColor(frame.clear);
    std::uint32_t* canvas = canvas_.data();
    const int width = width_;
    pool_->run(static_cast<int>(jobs.size()), [&](int i) {
        const PixelRect& job = jobs[std::size_t(i)].area;
        for (int y = job.y; y < job.bottom(); ++y)
            std::fill_n(canvas + std::size_t(y) * width + job.x, job.w, clear);
        for (const Op& op : frame.ops)
            if (op.bounds.intersects(job)) raster::drawOp(frame, op, canvas, width, job, kernels);
    });
}

bool RasterRenderDevice::readPixels(Image& out) {
    Image img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(canvas_.size() * 4);
    std::memcpy(img.rgba.data(), canvas_.data(), img.rgba.size());
    out = std::move(img);
    return true;
}

}  // namespace engine
