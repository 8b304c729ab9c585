/*
 * Works out the scales of the Wayland outputs over a short connection of its own, in two round
 * trips to the compositor. During the first, the registry listener binds the outputs and the
 * xdg-output manager; an xdg-output is then requested for each bound output, and the second brings
 * in the sizes. The listeners store what they hear in the Output behind their data pointer, and
 * Scale() makes a ratio of it at the end. Callbacks run inside the round trips, on the calling
 * thread, so the shared state needs no lock.
 */
#include "app/output_scales.h"

#include <wayland-client.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace app {
namespace {

// wl_output 2 tells the mode and the end of a burst; xdg-output 2 the logical size.
constexpr std::uint32_t OutputVersion = 2;
constexpr std::uint32_t LogicalOutputVersion = 2;
// Scales are told as a ratio of whole pixels: 1366 over 1093 is 1.25, not a fraction.
constexpr double WholeTolerance = 0.01;

// Owns its two proxies, and their listeners keep its address, so it must be neither copied nor
// moved.
struct Output {
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() {
        if (logical != nullptr) zxdg_output_v1_destroy(logical);
        if (output != nullptr) wl_output_destroy(output);
    }

    // 0 as long as no mode or no logical width has been told. A 2560x1440 mode with a logical
    // width of 2048 gives 1.25; turned by 90 degrees, with a logical width of 1152, it is 1440 /
    // 1152, again 1.25.
    double Scale() const {
        // A quarter turn shows the mode's height across.
        const bool turned = (transform & WL_OUTPUT_TRANSFORM_90) != 0;
        const std::int32_t across = turned ? modeHeight : modeWidth;
        return logicalWidth > 0 ? static_cast<double>(across) / logicalWidth : 0.0;
    }

    wl_output* output = nullptr;
    zxdg_output_v1* logical = nullptr;
    std::int32_t modeWidth = 0;
    std::int32_t modeHeight = 0;
    // The four quarter turns, flipped or not, are the odd values, so Scale() can tell them by one
    // bit.
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    std::int32_t logicalWidth = 0;
};

// What the registry offered; the outputs in a list, as their listeners hold their addresses.
struct Globals {
    Globals() = default;
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;
    // The list is cleared by hand because members are destroyed only after this body, which would
    // leave the xdg-outputs outliving their manager.
    ~Globals() {
        outputs.clear();
        if (manager != nullptr) zxdg_output_manager_v1_destroy(manager);
    }

    std::list<Output> outputs;
    zxdg_output_manager_v1* manager = nullptr;
};

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryCloser {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};

void OnGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                const char*, const char*, std::int32_t transform) {
    static_cast<Output*>(data)->transform = transform;
}
void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
    // An output may also list modes it is not using.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    auto* output = static_cast<Output*>(data);
    output->modeWidth = width;
    output->modeHeight = height;
}
// Empty but needed: libwayland aborts on an event whose listener entry is null.
void OnOutputDone(void*, wl_output*) {}
void OnOutputScale(void*, wl_output*, std::int32_t) {}
void OnOutputName(void*, wl_output*, const char*) {}
void OnOutputDescription(void*, wl_output*, const char*) {}
constexpr wl_output_listener OutputListener{OnGeometry, OnMode, OnOutputDone, OnOutputScale, OnOutputName,
                                            OnOutputDescription};

void OnLogicalPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void OnLogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t) {
    static_cast<Output*>(data)->logicalWidth = width;
}
void OnLogicalDone(void*, zxdg_output_v1*) {}
void OnLogicalName(void*, zxdg_output_v1*, const char*) {}
void OnLogicalDescription(void*, zxdg_output_v1*, const char*) {}
constexpr zxdg_output_v1_listener LogicalListener{OnLogicalPosition, OnLogicalSize, OnLogicalDone, OnLogicalName,
                                                  OnLogicalDescription};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    // Binding a higher version than the one advertised is a protocol error, so older globals are
    // passed over.
    if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= OutputVersion) {
        Output& output = globals->outputs.emplace_back();
        output.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, OutputVersion));
        wl_output_add_listener(output.output, &OutputListener, &output);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 &&
               version >= LogicalOutputVersion && globals->manager == nullptr) {
        globals->manager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, LogicalOutputVersion));
    }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemove};

}  // namespace

std::vector<double> WaylandOutputScales() {
    // Declared before the globals and the registry, so it is destroyed last: their proxies must go
    // before the connection does.
    std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display) return {};
    Globals globals;
    std::unique_ptr<wl_registry, RegistryCloser> registry(wl_display_get_registry(display.get()));
    wl_registry_add_listener(registry.get(), &RegistryListener, &globals);
    if (wl_display_roundtrip(display.get()) < 0 || globals.manager == nullptr) return {};
    // Waits for the whole first round trip, as the manager may be announced after some of the
    // outputs.
    for (Output& output : globals.outputs) {
        output.logical = zxdg_output_manager_v1_get_xdg_output(globals.manager, output.output);
        zxdg_output_v1_add_listener(output.logical, &LogicalListener, &output);
    }
    if (wl_display_roundtrip(display.get()) < 0) return {};
    std::vector<double> scales;
    for (const Output& output : globals.outputs) {
        if (output.Scale() > 0.0) scales.push_back(output.Scale());
    }
    return scales;
}

// 1366 / 1093 is about 1.2498, some 0.25 from 1, so fractional; 2.002 is within the tolerance and
// counts as 2.
bool IsFractional(double scale) { return std::abs(scale - std::round(scale)) > WholeTolerance; }

}  // namespace app
