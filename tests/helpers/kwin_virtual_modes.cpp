// Preloaded into KWin 5.27.5 run on its virtual backend: gives each virtual
// output the modes of TEST_KWIN_MODES ("WIDTHxHEIGHT@MILLIHZ" joined by ":",
// the first preferred and in force) and lets a configuration that picks one of
// them set it, which the stock virtual output ignores. A listed mode in
// TEST_KWIN_REFUSED is refused: the whole configuration fails. A set of the
// mode in TEST_KWIN_STOP_ON stops the compositor (SIGSTOP) in the middle of
// the request, before it answers; one of TEST_KWIN_DIE_ON ends it there
// (SIGKILL). The protocol
// servers, the state and the signals stay KWin's own; a mode is set through its
// own Output::setState.
//
// The classes below mirror private layouts of that one KWin build, read from
// its getters' offsets (Output::scale() at 0x20, transform() at 0x28, modes()
// at 0x30, currentMode() at 0x38, dpmsMode() at 0x48, isEnabled() at 0x50,
// overscan() at 0x54, rgbRange() at 0x58, so that the state starts at 0x18),
// and Output::applyChanges' reads of a change set (the mode at 0, enabled at
// 0x10). tools/test-kde-session runs it only with that version.
#include "KwinListedModes.h"

#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QSize>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace KWin {

class OutputMode {
public:
    enum class Flag : uint { Preferred = 0x1, Generated = 0x2, Removed = 0x4 };
    using Flags = QFlags<Flag>;
    OutputMode(const QSize& size, uint32_t refreshRate, Flags flags);
    // KWin's own is larger than this: the virtual table, the size, the rate
    // and the flags.
    unsigned char storage[64];
};

class Output {
public:
    struct State {
        QPoint position;
        double scale = 1;
        int transform = 0;
        QList<std::shared_ptr<OutputMode>> modes;
        std::shared_ptr<OutputMode> currentMode;
        int dpmsMode = 0;
        int subPixel = 0;
        bool enabled = false;
        uint32_t overscan = 0;
        int rgbRange = 0;
    };
    void setState(const State& state);
};

static_assert(offsetof(Output::State, scale) == 0x08);
static_assert(offsetof(Output::State, transform) == 0x10);
static_assert(offsetof(Output::State, modes) == 0x18);
static_assert(offsetof(Output::State, currentMode) == 0x20);
static_assert(offsetof(Output::State, dpmsMode) == 0x30);
static_assert(offsetof(Output::State, enabled) == 0x38);
static_assert(offsetof(Output::State, overscan) == 0x3c);
static_assert(offsetof(Output::State, rgbRange) == 0x40);

struct OutputChangeSet {
    std::weak_ptr<OutputMode> mode;
    bool enabled;
};
static_assert(offsetof(OutputChangeSet, enabled) == 0x10);

class OutputConfiguration {
public:
    std::shared_ptr<OutputChangeSet> constChangeSet(Output* output) const;
};

class OutputBackend {
public:
    bool applyOutputChanges(const OutputConfiguration& config);
};

class VirtualBackend {
public:
    Output* addOutput(const QSize& size, double scale);
};

} // namespace KWin

namespace {

using kwin_listed_modes::ListedMode;

constexpr char kHelper[] = "kwin_virtual_modes";
constexpr std::size_t kStateOffset = 0x18;

KWin::Output::State& stateOf(KWin::Output* output)
{
    return *reinterpret_cast<KWin::Output::State*>(reinterpret_cast<char*>(output) + kStateOffset);
}

std::vector<KWin::Output*>& virtualOutputs()
{
    static std::vector<KWin::Output*> outputs;
    return outputs;
}

// The size and rate as KWin's OutputMode holds them, after its table.
QSize sizeOf(const KWin::OutputMode& mode)
{
    QSize size;
    std::memcpy(&size, mode.storage + 8, sizeof size);
    return size;
}

uint32_t rateOf(const KWin::OutputMode& mode)
{
    uint32_t rate = 0;
    std::memcpy(&rate, mode.storage + 16, sizeof rate);
    return rate;
}

} // namespace

KWin::Output* KWin::VirtualBackend::addOutput(const QSize& size, double scale)
{
    using AddOutput = Output* (*)(VirtualBackend*, const QSize&, double);
    static const auto addOutputOfKwin =
        kwin_listed_modes::original<AddOutput>(kHelper, "_ZN4KWin14VirtualBackend9addOutputERK5QSized");
    Output* output = addOutputOfKwin(this, size, scale);
    const std::vector<ListedMode> listed = kwin_listed_modes::parseModes(kHelper, "TEST_KWIN_MODES");
    if (output == nullptr || listed.empty())
        return output;
    Output::State next = stateOf(output);
    next.modes.clear();
    for (std::size_t place = 0; place < listed.size(); ++place) {
        const ListedMode& mode = listed[place];
        const OutputMode::Flags flags = place == 0 ? OutputMode::Flag::Preferred : OutputMode::Flags();
        // KWin never frees a mode of ours but through the shared pointer; the
        // deleter leaves the few bytes to the process's end rather than guess
        // KWin's destructor.
        next.modes.append(std::shared_ptr<OutputMode>(
            new OutputMode(QSize(mode.width, mode.height), mode.milliHz, flags), [](OutputMode*) {}));
    }
    next.currentMode = next.modes.first();
    output->setState(next);
    virtualOutputs().push_back(output);
    return output;
}

bool KWin::OutputBackend::applyOutputChanges(const OutputConfiguration& config)
{
    using Apply = bool (*)(OutputBackend*, const OutputConfiguration&);
    static const auto applyOfKwin = kwin_listed_modes::original<Apply>(
        kHelper, "_ZN4KWin13OutputBackend18applyOutputChangesERKNS_19OutputConfigurationE");
    static const kwin_listed_modes::SetHooks hooks(kHelper);
    // The modes each output is to take, checked before anything changes, so
    // that a refused one fails the whole configuration.
    std::vector<std::pair<Output*, std::shared_ptr<OutputMode>>> picked;
    for (Output* output : virtualOutputs()) {
        const std::shared_ptr<OutputChangeSet> changes = config.constChangeSet(output);
        if (!changes)
            continue;
        std::shared_ptr<OutputMode> mode = changes->mode.lock();
        if (!mode || mode == stateOf(output).currentMode)
            continue;
        if (!hooks.admits(sizeOf(*mode), rateOf(*mode)) || !stateOf(output).modes.contains(mode))
            return false;
        picked.emplace_back(output, std::move(mode));
    }
    if (!applyOfKwin(this, config))
        return false;
    for (auto& [output, mode] : picked) {
        Output::State next = stateOf(output);
        next.currentMode = mode;
        output->setState(next);
    }
    return true;
}
