/*
 * Draws the strip with plain X requests, keeping one server-side pixmap per label in view.
 * attach() checks that the window takes RGB32 images unchanged and makes the graphics context;
 * followWindow() then takes the size and ratio, and has to run before draw() shows anything. Each
 * draw() fills the gaps between labels, copies the pixmap of each label that stands alone, paints
 * overlapping ones together, and frees the pixmaps that were not used. The label images come from
 * LabelPictures, whose serials tell when a pixmap is out of date.
 */
#include <xcb/xcb.h>

#include <QWidget>
#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "app/gui/LabelPictures.h"
#include "app/gui/StripSurface.h"
#include "platform/X11.h"

namespace {

// Searches every depth of every screen, as a window's attributes give only the visual's id. The
// result points into the setup data that xcb owns, so it must not be freed; null means the id was
// not found.
const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == id)
                    return visual.data;
            }
        }
    }
    return nullptr;
}

// Whether the window's pixels are 32-bit words 0x..RRGGBB in this machine's
// byte order, as QImage::Format_RGB32 holds them: then a label's image goes
// to the window system as it is. Every common X server and visual is so.
bool takesRgb32Images(const xcb_setup_t* setup, const xcb_visualtype_t& visual,
                      std::uint8_t depth) {
    // The masks fix where red, green and blue sit in the word. A 16-bit or palette visual fails
    // here, and the strip is left to Qt.
    if (visual._class != XCB_VISUAL_CLASS_TRUE_COLOR || visual.red_mask != 0xff0000 ||
        visual.green_mask != 0xff00 || visual.blue_mask != 0xff || (depth != 24 && depth != 32))
        return false;
    const auto hostOrder = std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                      : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != hostOrder)
        return false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format)) {
        // Depth counts the bits that mean something, not the bits stored: a server may pack depth
        // 24 into 3 bytes per pixel, which would not match the image's 4. The format listed for
        // this depth decides.
        if (format.data->depth == depth)
            return format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
    return false;
}

}  // namespace

// Frees the graphics context and the pixmaps it made, but does not close the connection. The
// widget and the LabelPictures are held by reference and must outlive it.
struct StripSurface::Window {
    struct Picture {
        xcb_pixmap_t pixmap = XCB_NONE;
        int width = 0;
        int height = 0;
        quint64 serial = 0;  // of the picture in LabelPictures it was made from
        bool inView = false;
    };

    QWidget& strip;
    LabelPictures& labelPictures;
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_NONE;
    std::uint8_t depth = 0;
    xcb_gcontext_t gc = XCB_NONE;
    QColor background = Qt::black;
    std::uint32_t backgroundPixel = 0;
    // Keyed by label index. After a change of chain an index may name another label; the serial
    // test in pictureOf() then replaces the pixmap.
    std::unordered_map<int, Picture> pictures;
    qreal ratio = 1;
    int width = 0;  // device pixels
    int height = 0;
    struct InView {
        // Points into the span given to draw(), so it is good only during that call; draw() clears
        // the list before filling it again.
        const Placed* label;
        int left, right;  // device pixels
    };
    // Kept to spare two allocations per frame.
    std::vector<xcb_rectangle_t> gaps;
    std::vector<InView> inView;

    Window(QWidget& strip, LabelPictures& labelPictures)
        : strip(strip), labelPictures(labelPictures) {}
    ~Window() {
        // With no connection there are no pixmaps and no context either, so detach() sends
        // nothing.
        detach();
        // xcb buffers requests, so the frees are pushed out here.
        if (connection)
            xcb_flush(connection);
    }

    void detach() {
        forgetAll();
        if (gc != XCB_NONE)
            xcb_free_gc(connection, gc);
        gc = XCB_NONE;
    }

    bool attach() {
        connection = x11::connection();
        if (!connection)
            return false;
        // winId() makes the native window if there is none yet, while internalWinId(), which
        // windowReplaced() asks on each frame, creates nothing.
        window = xcb_window_t(strip.winId());
        x11::ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr));
        x11::ReplyPointer<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
        if (!attributes || !geometry)
            return false;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const xcb_visualtype_t* visual = findVisual(setup, attributes->visual);
        // Up to here nothing was made on the server, so a failure leaves `gc` at XCB_NONE, and
        // draw() returns at once on that.
        if (!visual || !takesRgb32Images(setup, *visual, geometry->depth))
            return false;
        depth = geometry->depth;
        gc = xcb_generate_id(connection);
        backgroundPixel = pixelOf(background);
        // The values must follow the order of the mask bits: foreground, then graphics exposures.
        // The foreground is the background colour because this context fills the gaps. Exposures
        // are off, or each xcb_copy_area() would bring back an event.
        const std::uint32_t values[] = {backgroundPixel, 0};
        xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES,
                      values);
        return true;
    }

    std::uint32_t pixelOf(const QColor& colour) const {
        // A 32-bit window has an alpha channel, and the strip is opaque.
        return (colour.rgb() & 0xffffffu) | (depth == 32 ? 0xff000000u : 0u);
    }

    void setBackground(const QColor& colour) {
        background = colour;
        backgroundPixel = pixelOf(colour);
        xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &backgroundPixel);
        // The pixmaps have the old background painted in. Nothing is redrawn here; the next draw()
        // makes them again.
        forgetAll();
    }

    void forgetAll() {
        for (const auto& [index, picture] : pictures)
            xcb_free_pixmap(connection, picture.pixmap);
        pictures.clear();
    }

    // Sends an image in pieces that fit one request each.
    void upload(xcb_drawable_t drawable, const QImage& image, int left = 0) {
        const int stride = int(image.bytesPerLine());
        // xcb gives the limit in units of 4 bytes. With 65535 units, 262140 bytes, an image 2000
        // pixels wide (8000 bytes a row) goes 32 rows at a time: 100 rows take requests of 32, 32,
        // 32 and 4. At least one row is sent each time, so the loop moves on.
        const std::uint32_t largestRequest = xcb_get_maximum_request_length(connection) * 4;
        constexpr std::uint32_t kRequestHeader = 24;
        const int rowsPerRequest =
            std::max(1, int((largestRequest - kRequestHeader) / std::uint32_t(stride)));
        for (int top = 0; top < image.height(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, image.height() - top);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc,
                          std::uint16_t(image.width()), std::uint16_t(rows), std::int16_t(left),
                          std::int16_t(top), 0, depth, std::uint32_t(stride * rows),
                          image.constScanLine(top));
        }
    }

    Picture& pictureOf(const Placed& label, int width) {
        // Adds an empty entry for a label not seen before; its XCB_NONE pixmap makes the test
        // below fail.
        Picture& picture = pictures[label.index];
        // Asked on every frame, even when the pixmap is still good: only this call notices a new
        // colour or mark and answers with a new serial.
        const LabelPictures::Picture shared =
            labelPictures.picture(label, QSize(width, height), ratio);
        if (picture.pixmap != XCB_NONE && picture.width == width && picture.height == height &&
            picture.serial == shared.serial)
            return picture;
        if (picture.pixmap != XCB_NONE)
            xcb_free_pixmap(connection, picture.pixmap);
        const QImage& image = shared.image;
        // `inView` starts false; copyPicture() sets it, and without that draw() would free the
        // pixmap at the end of the frame.
        picture = {xcb_generate_id(connection), width, height, shared.serial, false};
        xcb_create_pixmap(connection, depth, picture.pixmap, window, std::uint16_t(width),
                          std::uint16_t(height));
        upload(picture.pixmap, image);
        return picture;
    }

    int toDevice(int pixels) const { return int(std::lround(pixels * ratio)); }

    // Qt makes the window anew, as it does when the window's flags change.
    bool windowReplaced() const { return xcb_window_t(strip.internalWinId()) != window; }

    void followWindow() {
        // Pixmaps and context were made for the old window, so both go before attach() checks the
        // new one, whose visual and depth may differ.
        if (windowReplaced()) {
            detach();
            attach();
        }
        const qreal newRatio = strip.devicePixelRatio();
        if (newRatio != ratio)
            forgetAll();
        ratio = newRatio;
        // toDevice() multiplies by `ratio`, so the new ratio has to be stored first.
        width = toDevice(strip.width());
        height = toDevice(strip.height());
    }

    void copyPicture(const Placed& label, int left, int labelWidth) {
        Picture& picture = pictureOf(label, labelWidth);
        picture.inView = true;
        // Only the part in view is copied: positions are 16-bit on the wire.
        const int skipped = std::max(0, -left);
        // In a window 800 wide, a label 100 wide at -30 skips 30 and shows 70, while one at 750
        // shows 50. draw() passes only labels that reach into the window, which keeps this above
        // 0; a negative count would wrap in the unsigned cast.
        const int shown = std::min(labelWidth, width - left) - skipped;
        xcb_copy_area(connection, picture.pixmap, window, gc, std::int16_t(skipped), 0,
                      std::int16_t(left + skipped), 0, std::uint16_t(shown), std::uint16_t(height));
    }

    // Labels that overlap are painted together, in the order given, for this
    // frame only: their part in view, straight into the window.
    void paintRun(std::span<const InView> run, int right) {
        std::vector<Placed> labels;
        for (const InView& label : run)
            labels.push_back(*label.label);
        // The run arrives sorted by left edge; sorting by index restores chain order, so the later
        // label in the chain lies on top.
        std::sort(labels.begin(), labels.end(),
                  [](const Placed& a, const Placed& b) { return a.index < b.index; });
        const int left = std::max(0, run.front().left);
        right = std::min(right, width);
        const QImage image = labelPictures.paint(labels, int(std::floor(left / ratio)),
                                                 QSize(right - left, height), ratio);
        // No pixmap is used or marked here, so any that these labels had from earlier frames is
        // freed at the end of draw().
        upload(window, image, left);
    }

    void draw(std::span<const Placed> placed) {
        if (gc == XCB_NONE || width <= 0 || height <= 0)
            return;
        // The paint that takes the new window (see followWindow()) is to come.
        if (windowReplaced())
            return;
        for (auto& [index, picture] : pictures)
            picture.inView = false;

        // The labels in view, by their left edges, in runs of labels that
        // overlap one another.
        inView.clear();
        for (const Placed& label : placed) {
            const int left = toDevice(label.left);
            // The right edge is rounded as a position, not as left plus a rounded width, so that
            // neighbours meet exactly. At ratio 1.5 a label at 3, 5 wide, spans 5 to 12, and the
            // next one, at 8, starts at 12; adding a rounded width of 8 would reach 13 and overlap
            // it.
            const int right = toDevice(label.left + label.width);
            if (right > 0 && left < width && right > left)
                inView.push_back({&label, left, right});
        }
        // In chain order they are sorted already, but for the one that wrapped around.
        const auto byLeft = [](const InView& a, const InView& b) { return a.left < b.left; };
        if (!std::is_sorted(inView.begin(), inView.end(), byLeft))
            std::stable_sort(inView.begin(), inView.end(), byLeft);

        gaps.clear();
        int from = 0;
        for (const InView& label : inView) {
            if (label.left > from)
                gaps.push_back({std::int16_t(from), 0, std::uint16_t(label.left - from),
                                std::uint16_t(height)});
            // The maximum matters when a label ends inside an earlier one: after 10 to 90, a label
            // from 20 to 40 must not pull `from` back. In a window 100 wide the gaps are then 0 to
            // 10 and 90 to 100.
            from = std::max(from, label.right);
        }
        if (from < width)
            gaps.push_back(
                {std::int16_t(from), 0, std::uint16_t(width - from), std::uint16_t(height)});
        if (!gaps.empty())
            xcb_poly_fill_rectangle(connection, window, gc, std::uint32_t(gaps.size()),
                                    gaps.data());

        for (std::size_t first = 0; first < inView.size();) {
            std::size_t end = first + 1;
            int right = inView[first].right;
            // Labels that merely touch stay apart. For 10 to 50, 40 to 90 and 90 to 120, the first
            // two form a run ending at 90 and the third is copied alone. `right` grows with the
            // run, so a label can join by overlapping any earlier member.
            while (end < inView.size() && inView[end].left < right)
                right = std::max(right, inView[end++].right);
            if (end - first == 1)
                copyPicture(*inView[first].label, inView[first].left, right - inView[first].left);
            else
                paintRun(std::span(inView).subspan(first, end - first), right);
            first = end;
        }
        // A label that left the view is painted again if it comes back.
        for (auto it = pictures.begin(); it != pictures.end();) {
            if (it->second.inView) {
                ++it;
            } else {
                xcb_free_pixmap(connection, it->second.pixmap);
                it = pictures.erase(it);
            }
        }
        // Sends the frame's buffered requests now; nothing else in draw() does.
        xcb_flush(connection);
    }
};

std::unique_ptr<StripSurface> StripSurface::create(QWidget& strip, LabelPictures& pictures) {
    auto window = std::make_unique<Window>(strip, pictures);
    if (!window->attach())
        return nullptr;
    // Width and height are 0 until this call, and draw() shows nothing while they are.
    window->followWindow();
    return std::unique_ptr<StripSurface>(new StripSurface(std::move(window)));
}

StripSurface::StripSurface(std::unique_ptr<Window> window) : m_window(std::move(window)) {}
// Window is complete only in this file, and unique_ptr needs that to delete it.
StripSurface::~StripSurface() = default;

void StripSurface::setBackground(const QColor& colour) {
    m_window->setBackground(colour);
}

void StripSurface::followWindow() {
    m_window->followWindow();
}

void StripSurface::draw(std::span<const Placed> placed) {
    m_window->draw(placed);
}
