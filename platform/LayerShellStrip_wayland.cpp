#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/LayerShellStrip.h"
// The generated header names an argument "namespace", as the protocol does;
// C++ takes that for the keyword.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "xdg-activation-v1-client-protocol.h"

namespace {

// The name compositors show for the strip's layer (in sway's `swaymsg -t get_outputs`).
constexpr char kLayerNamespace[] = "feedlark";
constexpr int kCursorSize = 24;

// One of the two buffers a frame is drawn into; the compositor reads a
// buffer until it releases it, so the next frame goes into the other one.
struct Buffer {
    wl_buffer* buffer = nullptr;
    uchar* pixels = nullptr;
    bool busy = false;
};

struct Output {
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    std::uint32_t version = 0;
    int scale = 1;
    int pendingScale = 1;
    QString outputName;  // as the compositor names it (wl_output 4), else empty
};

Qt::MouseButton qtButton(std::uint32_t button) {
    switch (button) {
        case BTN_LEFT:
            return Qt::LeftButton;
        case BTN_RIGHT:
            return Qt::RightButton;
        case BTN_MIDDLE:
            return Qt::MiddleButton;
        default:
            return Qt::NoButton;
    }
}

}  // namespace

struct LayerShellStrip::Connection {
    LayerShellStrip* owner = nullptr;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    std::uint32_t compositorVersion = 0;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    xdg_activation_v1* activation = nullptr;  // where the compositor offers it
    std::vector<Output> outputs;

    int height = 0;
    QString chosenOutput;  // the output the strip runs along while it is there
    // The output that took the strip off (disabled, for one), until it tells of itself again.
    std::uint32_t closedOutput = 0;
    Layer layer = Layer::Top;
    bool reserve = true;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;
    std::uint32_t surfaceOutput = 0;  // the registry name of the strip's output
    bool configured = false;
    QSize size;
    int scale = 1;

    std::array<Buffer, 2> buffers;
    void* mapping = nullptr;
    std::size_t mappingBytes = 0;
    wl_callback* frameCallback = nullptr;
    bool dirty = false;
    std::function<void(QImage&)> paint;

    wl_cursor_theme* cursorTheme = nullptr;
    int cursorThemeScale = 0;
    wl_surface* cursorSurface = nullptr;
    bool pointerInside = false;
    QPointF pointerAt;
    std::uint32_t lastButtonSerial = 0;  // of the last press or release on the strip

    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QSocketNotifier> writable;
    // Runs out when frames stop following one another, and the socket is
    // watched again.
    QTimer framesStopped;
    bool failed = false;

    ~Connection();
    bool bindGlobals();
    void createSurface();
    void destroySurface();
    void followOutputs();
    void allocateBuffers();
    void freeBuffers();
    void draw();
    void flush();
    void readEvents();
    [[noreturn]] void endForBrokenConnection(int error);
    void readBeforeTheFrame();
    void setCursor(std::uint32_t serial);
    const Output* surfaceOutputEntry() const;
    const Output* chosenOutputEntry() const;

    // Tells the owner from outside libwayland's dispatch: the receiver may
    // run a nested event loop (the menu), which dispatches again.
    template <typename Signal, typename... Args>
    void tell(Signal signal, Args... args) {
        LayerShellStrip* target = owner;
        QMetaObject::invokeMethod(
            owner, [target, signal, args...] { emit(target->*signal)(args...); },
            Qt::QueuedConnection);
    }
};

namespace {

using Connection = LayerShellStrip::Connection;

Connection& of(void* data) {
    return *static_cast<Connection*>(data);
}

// -- the compositor's globals ------------------------------------------------

void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {}
void outputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void outputDone(void* data, wl_output* output) {
    Connection& c = of(data);
    for (Output& entry : c.outputs) {
        if (entry.output != output)
            continue;
        entry.scale = entry.pendingScale;
        if (entry.name == c.closedOutput)
            c.closedOutput = 0;  // back in use
    }
    c.followOutputs();
}
void outputScale(void* data, wl_output* output, std::int32_t factor) {
    for (Output& entry : of(data).outputs) {
        if (entry.output == output)
            entry.pendingScale = std::max(1, factor);
    }
}
void outputName(void* data, wl_output* output, const char* name) {
    for (Output& entry : of(data).outputs) {
        if (entry.output == output)
            entry.outputName = QString::fromUtf8(name);
    }
}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener{outputGeometry, outputMode, outputDone,
                                         outputScale,    outputName, outputDescription};

void pointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                  wl_fixed_t y) {
    Connection& c = of(data);
    if (surface != c.surface)
        return;
    c.pointerInside = true;
    c.pointerAt = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
    c.setCursor(serial);
    c.tell(&LayerShellStrip::pointerEntered, c.pointerAt);
}
void pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    Connection& c = of(data);
    if (!c.pointerInside)
        return;
    c.pointerInside = false;
    c.tell(&LayerShellStrip::pointerLeft);
}
void pointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Connection& c = of(data);
    if (!c.pointerInside)
        return;
    c.pointerAt = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
    c.tell(&LayerShellStrip::pointerMoved, c.pointerAt);
}
void pointerButton(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t,
                   std::uint32_t button, std::uint32_t state) {
    Connection& c = of(data);
    const Qt::MouseButton which = qtButton(button);
    if (!c.pointerInside || which == Qt::NoButton)
        return;
    c.lastButtonSerial = serial;
    if (state == WL_POINTER_BUTTON_STATE_PRESSED)
        c.tell(&LayerShellStrip::buttonPressed, c.pointerAt, which);
    else
        c.tell(&LayerShellStrip::buttonReleased, c.pointerAt, which);
}
void pointerAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
    Connection& c = of(data);
    if (!c.pointerInside)
        return;
    // A notch of a wheel is 10 surface pixels here and 120 eighths of a
    // degree in Qt, which counts a turn away from the user as positive.
    const int delta = -int(std::lround(wl_fixed_to_double(value) * 12));
    c.tell(&LayerShellStrip::wheelTurned, c.pointerAt,
           axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL ? QPoint(delta, 0) : QPoint(0, delta));
}
void pointerFrame(void*, wl_pointer*) {}
void pointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void pointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void pointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kPointerListener{
    pointerEnter, pointerLeave,      pointerMotion,   pointerButton,       pointerAxis,
    pointerFrame, pointerAxisSource, pointerAxisStop, pointerAxisDiscrete, pointerAxisValue120};

void releasePointer(wl_pointer* pointer) {
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
}

void seatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    Connection& c = of(data);
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (hasPointer && !c.pointer) {
        c.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(c.pointer, &kPointerListener, &c);
    } else if (!hasPointer && c.pointer) {
        releasePointer(c.pointer);
        c.pointer = nullptr;
        c.pointerInside = false;
    }
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener{seatCapabilities, seatName};

void registryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
    Connection& c = of(data);
    const auto bind = [&](const wl_interface* type, std::uint32_t highest) {
        return wl_registry_bind(registry, name, type, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        c.compositorVersion = std::min(version, 4u);
        c.compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        c.shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c.seat) {
        c.seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        wl_seat_add_listener(c.seat, &kSeatListener, &c);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        Output output;
        output.version = std::min(version, 4u);
        output.output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
        output.name = name;
        wl_output_add_listener(output.output, &kOutputListener, &c);
        c.outputs.push_back(output);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        c.layerShell = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
    } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        c.activation = static_cast<xdg_activation_v1*>(bind(&xdg_activation_v1_interface, 1));
    }
}
void registryGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    Connection& c = of(data);
    const auto gone = std::find_if(c.outputs.begin(), c.outputs.end(),
                                   [name](const Output& o) { return o.name == name; });
    if (gone == c.outputs.end())
        return;
    const bool wasOurs = gone->name == c.surfaceOutput;
    if (gone->version >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(gone->output);
    else
        wl_output_destroy(gone->output);
    c.outputs.erase(gone);
    if (wasOurs)
        c.destroySurface();
    c.followOutputs();
}
const wl_registry_listener kRegistryListener{registryGlobal, registryGlobalRemove};

// -- the strip's surface -----------------------------------------------------

void layerConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial,
                    std::uint32_t width, std::uint32_t height) {
    Connection& c = of(data);
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    const QSize size(int(width), height ? int(height) : c.height);
    const bool resized = size != c.size || !c.configured;
    c.size = size;
    c.configured = true;
    if (resized) {
        c.allocateBuffers();
        c.tell(&LayerShellStrip::resized, c.size);
    }
    // A surface shows once a buffer follows its first configure.
    c.dirty = true;
    c.draw();
}
void layerClosed(void* data, zwlr_layer_surface_v1*) {
    // The compositor took the strip off its output (the output went, for
    // one): it comes back on the first output there is.
    Connection& c = of(data);
    c.closedOutput = c.surfaceOutput;
    c.destroySurface();
    QTimer::singleShot(0, c.owner, [&c] { c.followOutputs(); });
}
const zwlr_layer_surface_v1_listener kLayerListener{layerConfigure, layerClosed};

void frameDone(void* data, wl_callback* callback, std::uint32_t) {
    Connection& c = of(data);
    wl_callback_destroy(callback);
    c.frameCallback = nullptr;
    if (c.dirty)
        c.draw();
}
const wl_callback_listener kFrameListener{frameDone};

void bufferRelease(void* data, wl_buffer* buffer) {
    Connection& c = of(data);
    for (Buffer& b : c.buffers) {
        if (b.buffer == buffer)
            b.busy = false;
    }
    if (c.dirty && !c.frameCallback)
        c.draw();
}
const wl_buffer_listener kBufferListener{bufferRelease};

// -- activation tokens -------------------------------------------------------

// One request for a token. It answers once, with the compositor's token or,
// when none comes in time, with nothing, and then goes.
struct TokenRequest {
    xdg_activation_token_v1* token = nullptr;
    std::function<void(const QString&)> receive;
    QTimer patience;

    void finish(const QString& text) {
        patience.stop();
        // A destroyed token hears nothing more from the compositor.
        xdg_activation_token_v1_destroy(token);
        token = nullptr;
        // Answered from the event loop, not from libwayland's dispatch.
        QMetaObject::invokeMethod(
            qApp, [receive = std::move(receive), text] { receive(text); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            qApp, [this] { delete this; }, Qt::QueuedConnection);
    }
};

void tokenDone(void* data, xdg_activation_token_v1*, const char* token) {
    static_cast<TokenRequest*>(data)->finish(QString::fromUtf8(token));
}
const xdg_activation_token_v1_listener kTokenListener{tokenDone};

}  // namespace

Connection::~Connection() {
    destroySurface();
    if (cursorSurface)
        wl_surface_destroy(cursorSurface);
    if (cursorTheme)
        wl_cursor_theme_destroy(cursorTheme);
    if (pointer)
        releasePointer(pointer);
    if (seat)
        wl_seat_destroy(seat);
    for (const Output& output : outputs)
        wl_output_destroy(output.output);
    if (activation)
        xdg_activation_v1_destroy(activation);
    if (layerShell)
        zwlr_layer_shell_v1_destroy(layerShell);
    if (shm)
        wl_shm_destroy(shm);
    if (compositor)
        wl_compositor_destroy(compositor);
    if (registry)
        wl_registry_destroy(registry);
    if (display) {
        wl_display_flush(display);
        wl_display_disconnect(display);
    }
}

bool Connection::bindGlobals() {
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    // The globals, then what the bound ones tell at once (outputs' scales, the seat's pointer).
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0)
        return false;
    return compositor && shm && layerShell;
}

const Output* Connection::chosenOutputEntry() const {
    if (chosenOutput.isEmpty())
        return nullptr;
    for (const Output& output : outputs) {
        if (output.outputName == chosenOutput && output.name != closedOutput)
            return &output;
    }
    return nullptr;
}

const Output* Connection::surfaceOutputEntry() const {
    for (const Output& output : outputs) {
        if (output.name == surfaceOutput)
            return &output;
    }
    return nullptr;
}

void Connection::followOutputs() {
    // The outputs first tell of themselves while the globals are bound,
    // before the strip is asked for.
    if (!owner)
        return;
    if (!surface) {
        createSurface();
        return;
    }
    // The chosen output came back: the strip goes back to it.
    if (const Output* chosen = chosenOutputEntry(); chosen && chosen->name != surfaceOutput) {
        destroySurface();
        createSurface();
        return;
    }
    // The output's scale changed: the frames take it on.
    const Output* output = surfaceOutputEntry();
    if (output && output->scale != scale && configured) {
        scale = output->scale;
        wl_surface_set_buffer_scale(surface, scale);
        allocateBuffers();
        tell(&LayerShellStrip::resized, size);
        dirty = true;
        draw();
    }
}

void Connection::createSurface() {
    if (surface || outputs.empty() || failed)
        return;
    const Output* chosen = chosenOutputEntry();
    const auto open = std::find_if(outputs.begin(), outputs.end(),
                                   [this](const Output& o) { return o.name != closedOutput; });
    const Output& output = chosen ? *chosen : open != outputs.end() ? *open : outputs.front();
    surfaceOutput = output.name;
    scale = compositorVersion >= 3 ? output.scale : 1;
    surface = wl_compositor_create_surface(compositor);
    if (compositorVersion >= 3)
        wl_surface_set_buffer_scale(surface, scale);
    layerSurface = zwlr_layer_shell_v1_get_layer_surface(
        layerShell, surface, output.output,
        layer == Layer::Top ? ZWLR_LAYER_SHELL_V1_LAYER_TOP : ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM,
        kLayerNamespace);
    zwlr_layer_surface_v1_add_listener(layerSurface, &kLayerListener, this);
    // As wide as the output (a width of 0 with both sides anchored), on its
    // bottom edge, keeping its own rows when it reserves them, and never
    // taking the keyboard.
    zwlr_layer_surface_v1_set_size(layerSurface, 0, std::uint32_t(height));
    zwlr_layer_surface_v1_set_anchor(layerSurface, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface, reserve ? height : 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layerSurface, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    configured = false;
    wl_surface_commit(surface);
    flush();
}

void Connection::destroySurface() {
    if (frameCallback) {
        wl_callback_destroy(frameCallback);
        frameCallback = nullptr;
    }
    freeBuffers();
    if (layerSurface) {
        zwlr_layer_surface_v1_destroy(layerSurface);
        layerSurface = nullptr;
    }
    if (surface) {
        wl_surface_destroy(surface);
        surface = nullptr;
    }
    if (pointerInside) {
        pointerInside = false;
        tell(&LayerShellStrip::pointerLeft);
    }
    configured = false;
    surfaceOutput = 0;
}

void Connection::allocateBuffers() {
    freeBuffers();
    const int width = size.width() * scale;
    const int rows = size.height() * scale;
    if (width <= 0 || rows <= 0)
        return;
    const int stride = width * 4;
    const std::size_t bytes = std::size_t(stride) * std::size_t(rows);
    // Shared memory the compositor maps too; it lives as long as the buffers.
    const int fd = memfd_create("feedlark-strip", MFD_CLOEXEC);
    if (fd < 0)
        return;
    if (ftruncate(fd, off_t(bytes * buffers.size())) != 0) {
        close(fd);
        return;
    }
    void* memory = mmap(nullptr, bytes * buffers.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return;
    }
    mapping = memory;
    mappingBytes = bytes * buffers.size();
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(mappingBytes));
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        Buffer& buffer = buffers[i];
        buffer.pixels = static_cast<uchar*>(memory) + i * bytes;
        buffer.buffer = wl_shm_pool_create_buffer(pool, int(i * bytes), width, rows, stride,
                                                  WL_SHM_FORMAT_XRGB8888);
        buffer.busy = false;
        wl_buffer_add_listener(buffer.buffer, &kBufferListener, this);
    }
    wl_shm_pool_destroy(pool);
    close(fd);
}

void Connection::freeBuffers() {
    for (Buffer& buffer : buffers) {
        if (buffer.buffer)
            wl_buffer_destroy(buffer.buffer);
        buffer = Buffer{};
    }
    if (mapping)
        munmap(mapping, mappingBytes);
    mapping = nullptr;
    mappingBytes = 0;
}

void Connection::draw() {
    // Otherwise the frame is drawn when the compositor asks for the next one.
    if (!configured || !paint || !mapping || frameCallback)
        return;
    Buffer* free = nullptr;
    for (Buffer& buffer : buffers) {
        if (!buffer.busy) {
            free = &buffer;
            break;
        }
    }
    if (!free)
        return;  // drawn when the compositor gives a buffer back
    dirty = false;
    const int width = size.width() * scale;
    // XRGB8888 is Qt's RGB32: 32-bit words 0xffRRGGBB in the machine's order.
    QImage frame(free->pixels, width, size.height() * scale, width * 4, QImage::Format_RGB32);
    frame.setDevicePixelRatio(scale);
    paint(frame);
    wl_surface_attach(surface, free->buffer, 0, 0);
    if (compositorVersion >= 4)
        wl_surface_damage_buffer(surface, 0, 0, INT32_MAX, INT32_MAX);
    else
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    frameCallback = wl_surface_frame(surface);
    wl_callback_add_listener(frameCallback, &kFrameListener, this);
    wl_surface_commit(surface);
    free->busy = true;
    flush();
}

void Connection::setCursor(std::uint32_t serial) {
    // The compositor shows no pointer over a surface until it is given one.
    const int cursorScale = scale;
    if (!cursorTheme || cursorThemeScale != cursorScale) {
        if (cursorTheme)
            wl_cursor_theme_destroy(cursorTheme);
        cursorTheme = wl_cursor_theme_load(nullptr, kCursorSize * cursorScale, shm);
        cursorThemeScale = cursorScale;
    }
    wl_cursor* cursor = cursorTheme ? wl_cursor_theme_get_cursor(cursorTheme, "left_ptr") : nullptr;
    if (!cursor || cursor->image_count == 0) {
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
        return;
    }
    wl_cursor_image* image = cursor->images[0];
    if (!cursorSurface)
        cursorSurface = wl_compositor_create_surface(compositor);
    if (compositorVersion >= 3)
        wl_surface_set_buffer_scale(cursorSurface, cursorScale);
    wl_surface_attach(cursorSurface, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage(cursorSurface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(cursorSurface);
    wl_pointer_set_cursor(pointer, serial, cursorSurface, int(image->hotspot_x) / cursorScale,
                          int(image->hotspot_y) / cursorScale);
}

void Connection::flush() {
    if (failed)
        return;
    if (wl_display_flush(display) >= 0) {
        if (writable)
            writable->setEnabled(false);
        return;
    }
    // The socket is full: the rest goes when it can take more.
    if (errno == EAGAIN && writable) {
        writable->setEnabled(true);
        return;
    }
    endForBrokenConnection(errno);
}

// Without its compositor the strip can never be shown again, and a program
// that ran on unseen would keep the folder from a new start: it ends, with
// the exit code of a broken X11 connection.
void Connection::endForBrokenConnection(int error) {
    failed = true;
    std::fprintf(stderr, "Feedlark: the connection to the Wayland compositor broke (%s)\n",
                 std::strerror(error));
    std::_Exit(1);
}

void Connection::readEvents() {
    if (failed)
        return;
    // Events already queued are dispatched first; then what the socket holds.
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0)
            break;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
        endForBrokenConnection(wl_display_get_error(display));
        return;
    }
    flush();
}

void Connection::readBeforeTheFrame() {
    // While the strip scrolls, what the compositor sends in answer to a frame
    // (the buffer's release, the frame callback) and the pointer's events are
    // read when the next frame is drawn: watching the socket would wake the
    // program two more times a frame. When the frames stop, the socket is
    // watched again.
    if (failed)
        return;
    pollfd socket{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&socket, 1, 0) > 0)
        readEvents();
    readable->setEnabled(false);
    framesStopped.start();
}

std::unique_ptr<LayerShellStrip> LayerShellStrip::open(int height, Layer layer, bool reserve,
                                                       const QString& outputName) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = wl_display_connect(nullptr);
    if (!connection->display || !connection->bindGlobals())
        return nullptr;
    connection->height = height;
    connection->chosenOutput = outputName;
    connection->layer = layer;
    connection->reserve = reserve;
    Connection& c = *connection;
    std::unique_ptr<LayerShellStrip> strip(new LayerShellStrip(std::move(connection)));
    c.owner = strip.get();
    const int fd = wl_display_get_fd(c.display);
    c.readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(c.readable.get(), &QSocketNotifier::activated, strip.get(),
                     [&c] { c.readEvents(); });
    // Longer than the slowest scroll's tick, short enough for the pointer.
    c.framesStopped.setInterval(100);
    c.framesStopped.setSingleShot(true);
    QObject::connect(&c.framesStopped, &QTimer::timeout, strip.get(),
                     [&c] { c.readable->setEnabled(!c.failed); });
    c.writable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    c.writable->setEnabled(false);
    QObject::connect(c.writable.get(), &QSocketNotifier::activated, strip.get(),
                     [&c] { c.flush(); });
    c.createSurface();
    return strip;
}

LayerShellStrip::LayerShellStrip(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection)) {}

LayerShellStrip::~LayerShellStrip() = default;

QSize LayerShellStrip::size() const {
    return m_connection->configured ? m_connection->size : QSize();
}

int LayerShellStrip::scale() const {
    return m_connection->scale;
}

void LayerShellStrip::setPainter(std::function<void(QImage&)> paint) {
    m_connection->paint = std::move(paint);
}

void LayerShellStrip::update() {
    m_connection->readBeforeTheFrame();
    m_connection->dirty = true;
    m_connection->draw();
}

void LayerShellStrip::requestActivationToken(std::function<void(const QString&)> receive) {
    Connection& c = *m_connection;
    if (!c.activation || !c.surface || !c.seat || c.lastButtonSerial == 0 || c.failed) {
        receive(QString());
        return;
    }
    auto* request = new TokenRequest;
    request->receive = std::move(receive);
    request->token = xdg_activation_v1_get_activation_token(c.activation);
    xdg_activation_token_v1_add_listener(request->token, &kTokenListener, request);
    // The click proves that the user asked; the strip is where it came from.
    xdg_activation_token_v1_set_serial(request->token, c.lastButtonSerial, c.seat);
    xdg_activation_token_v1_set_surface(request->token, c.surface);
    xdg_activation_token_v1_commit(request->token);
    c.flush();
    // A compositor that never answers costs the token, not the click.
    request->patience.setSingleShot(true);
    QObject::connect(&request->patience, &QTimer::timeout,
                     [request] { request->finish(QString()); });
    request->patience.start(std::chrono::seconds(1));
}
